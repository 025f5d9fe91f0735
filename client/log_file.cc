#include "client/log_file.h"

bool LogFile::write(const std::u16string& text) {
  const size_t start = gathered_.size();
  gathered_.resize(start + text.size());
  char* to = &gathered_[start];
  for (const char16_t c : text)
    *to++ = c < 0x100 ? static_cast<char>(c) : '?';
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
  // Cleared after a failure too, so a full disk cannot make the buffer grow.
  gathered_.clear();
  if (!written)
    file_.close();
  return written;
}
