#include "client/log_config/log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>

#include "client/log_config/write_all.h"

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
  // A regular file takes the batch in one write; WriteAll only finishes one
  // that a signal or a full disk cut short.
  if (!WriteAll(file.fd_, batch.data(), batch.size())) {
    close(file.fd_);
    file.fd_ = -1;
    return false;
  }
  return true;
}
