/*
 * Lets one client per folder run and lets later ones bring it forward. A start calls Acquire(); on
 * true the client goes on to Listen(), on false it calls AskRunningToRaise(). The lock decides who
 * is first, and the socket only carries the request.
 */
#include "client/single_instance.h"

#include <QSocketNotifier>

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/os/os.h"

namespace {

constexpr char kFolderName[] = "QUORVATEACHER";
constexpr char kLockName[] = "/instance.lock";
constexpr char kSocketName[] = "/instance.sock";

// Creates the folder when missing; true when it is a real folder of ours
// that nobody else may enter.
bool PrivateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    return false;
  struct stat info;
  // lstat does not follow links, so a symbolic link to a folder is refused.
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & 077) == 0;
}

bool SocketAddress(const std::string& path, sockaddr_un* address) {
  // An equal length is refused too, which keeps room for the closing zero.
  if (path.size() >= sizeof(address->sun_path))
    return false;
  memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  memcpy(address->sun_path, path.c_str(), path.size());
  return true;
}

}  // namespace

std::string SingleInstance::DefaultFolder() {
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/')
    return std::string(runtime) + "/" + kFolderName;
  return os::DataHome() + "/" + kFolderName;
}

SingleInstance::SingleInstance(const std::string& folder) : folder_(folder) {}

SingleInstance::~SingleInstance() {
  delete notifier_;
  // The socket file goes while the lock is still held; released earlier, a new client could have
  // its own socket deleted here.
  if (listen_fd_ >= 0) {
    close(listen_fd_);
    unlink((folder_ + kSocketName).c_str());
  }
  if (lock_fd_ >= 0)
    close(lock_fd_);
}

// False only when another client holds the lock. If the folder or lock file cannot be used, the
// program starts unguarded instead of not at all.
bool SingleInstance::Acquire() {
  if (lock_fd_ >= 0)
    return true;
  if (!PrivateFolder(folder_))
    return true;
  const int fd =
      open((folder_ + kLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
    return true;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    close(fd);
    return !held;
  }
  lock_fd_ = fd;
  return true;
}

bool SingleInstance::AskRunningToRaise() const {
  sockaddr_un address;
  if (!SocketAddress(folder_ + kSocketName, &address))
    return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  // The connection itself is the message; no data is sent.
  const bool reached = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return reached;
}

bool SingleInstance::Listen() {
  sockaddr_un address;
  if (lock_fd_ < 0 || listen_fd_ >= 0 || !SocketAddress(folder_ + kSocketName, &address))
    return false;
  // Holding the lock, any socket file left there is a dead client's.
  unlink(address.sun_path);
  // Non-blocking, so that the loop in Accept() ends once no connection waits.
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0)
    return false;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0) {
    close(fd);
    return false;
  }
  listen_fd_ = fd;
  notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read);
  connect(notifier_, &QSocketNotifier::activated, this, &SingleInstance::Accept);
  return true;
}

// Requests that arrive together are merged into one signal.
void SingleInstance::Accept() {
  bool any = false;
  int fd;
  while ((fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0) {
    close(fd);
    any = true;
  }
  if (any)
    Q_EMIT raiseRequested();
}
