#include "client/log_config/log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>

#include <cerrno>

LogFile::~LogFile() {
  if (fd_ >= 0)
    close(fd_);
}

bool writeLogToFile(const std::string& batch, LogFile& file) {
  if (file.fd_ < 0 && !file.path_.isEmpty())
    file.fd_ = open(QFile::encodeName(file.path_).constData(),
                    O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (file.fd_ < 0)
    return false;
  const char* next = batch.data();
  size_t left = batch.size();
  // A regular file takes the batch in one write; the loop only finishes one
  // that a signal or a full disk cut short.
  while (left > 0) {
    const ssize_t written = write(file.fd_, next, left);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0) {
      close(file.fd_);
      file.fd_ = -1;
      return false;
    }
    next += written;
    left -= static_cast<size_t>(written);
  }
  return true;
}
