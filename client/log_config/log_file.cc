#include "client/log_config/log_file.h"

bool LogFile::write(const std::string& bytes) {
  gathered_ += bytes;
  return gathered_.size() < kPushBytes || push();
}

bool LogFile::push() {
  if (gathered_.empty())
    return true;
  const qint64 size = static_cast<qint64>(gathered_.size());
  const bool opened = !file_.fileName().isEmpty() &&
                      (file_.isOpen() || file_.open(QIODevice::WriteOnly | QIODevice::Append |
                                                    QIODevice::Unbuffered));
  const bool written = opened && file_.write(gathered_.data(), size) == size;
  gathered_.clear();
  if (!written)
    file_.close();
  return written;
}
