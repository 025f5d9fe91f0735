/*
 * Replaces a file by way of a temporary one in the same folder. Both public functions only supply
 * the content; ReplaceWith does the rest in a fixed order: create, copy the mode, fill, sync,
 * close, rename.
 */
#include "client/log_config/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include <atomic>
#include <cerrno>
#include <functional>

#include "client/log_config/write_all.h"

namespace {

constexpr qint64 kCopyChunk = 1 << 16;

// Opens a fresh file beside `target`, named so that no two writers meet.
int OpenBeside(const QByteArray& target, QByteArray* name) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    *name = target + ".tmp-" + QByteArray::number(getpid()) + "-" +
            QByteArray::number(counter.fetch_add(1));
    // O_EXCL makes creation fail on a name already there, such as a leftover from an earlier
    // process with the same id; the loop then tries the next number.
    const int fd = ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  return -1;
}

// `fill` writes the content into the descriptor; true when all of it went.
bool ReplaceWith(const QString& target, const std::function<bool(int)>& fill) {
  const QByteArray target_name = QFile::encodeName(target);
  QByteArray temp_name;
  const int fd = OpenBeside(target_name, &temp_name);
  if (fd < 0)
    return false;
  struct stat old_info;
  bool ok = true;
  // fchmod sets the bits exactly, unaffected by the umask; a target that is new keeps 0666 less
  // the umask.
  if (::stat(target_name.constData(), &old_info) == 0)
    ok = ::fchmod(fd, old_info.st_mode & 07777) == 0;
  // Synced before the rename, so the target's name never points to content still unwritten.
  ok = ok && fill(fd) && ::fsync(fd) == 0;
  // close() stands first so that it runs even when an earlier step failed.
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp_name.constData(), target_name.constData()) == 0;
  if (!ok)
    ::unlink(temp_name.constData());
  return ok;
}

}  // namespace

bool Util_WriteFileReplacing(const QString& target, const QByteArray& bytes) {
  return ReplaceWith(target, [&](int fd) { return WriteAll(fd, bytes.constData(), bytes.size()); });
}

bool Util_CopyFileReplacing(const QString& source, const QString& target) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly))
    return false;
  return ReplaceWith(target, [&](int fd) {
    while (!in.atEnd()) {
      const QByteArray chunk = in.read(kCopyChunk);
      // An empty chunk before the end means the read failed; without this test the loop might
      // never finish.
      if (chunk.isEmpty() || !WriteAll(fd, chunk.constData(), chunk.size()))
        return false;
    }
    return in.error() == QFileDevice::NoError;
  });
}
