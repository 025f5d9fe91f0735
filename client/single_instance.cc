/*
 * Guards a folder with an flock and carries raise requests over a Unix socket beside it. Acquire
 * prepares the folder and keeps the locked descriptor in lock_fd_; Listen refuses to run without
 * it, since only the lock's holder may replace the socket file. A start that gets kHeldByAnother
 * can call AskRunningToRaise, whose connection wakes the notifier in the running client, where
 * Accept turns it into raiseRequested. No bytes are exchanged: the connection itself is the
 * request.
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

// Makes the folder and any missing parents (each 0700, as the XDG rules
// ask of folders made for the user); true when the folder then is a real
// folder of ours that nobody else may enter, else `why` says what failed.
bool PrivateFolder(const std::string& path, std::string* why) {
  // Each round makes one longer prefix: "/a/b/c" gives "/a", "/a/b" and, once find returns npos,
  // the whole path. Starting at 1 skips the leading slash, which would give an empty part.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      *why = "cannot make " + part + ": " + strerror(errno);
      return false;
    }
    if (slash == std::string::npos)
      break;
  }
  struct stat info;
  // EEXIST above also covers a file, a link or another user's folder, so the result is checked
  // here. lstat does not follow a final link, and mode 0750 fails because 0750 & 077 is 050.
  if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
      (info.st_mode & 077) != 0) {
    *why = path + " is not a folder private to this user";
    return false;
  }
  return true;
}

bool SocketAddress(const std::string& path, sockaddr_un* address) {
  // A path of exactly the array's size is refused too: the last byte stays zero from the memset
  // and ends the string.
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

std::vector<std::string> SingleInstance::Folders() {
  std::vector<std::string> folders = {DefaultFolder()};
  const std::string data = os::DataHome() + "/" + kFolderName;
  // Without a runtime folder the default already is the data folder, which must not be listed
  // twice.
  if (data != folders.front())
    folders.push_back(data);
  const std::string temporary = os::PrivateTempDir();
  if (!temporary.empty())
    folders.push_back(temporary + "/" + kFolderName);
  return folders;
}

SingleInstance::SingleInstance(const std::string& folder) : folder_(folder) {}

SingleInstance::~SingleInstance() {
  // The notifier goes before the descriptor it watches, and the socket file before the lock: once
  // the lock is free, another start may have put its own socket at that path.
  delete notifier_;
  if (listen_fd_ >= 0) {
    close(listen_fd_);
    unlink((folder_ + kSocketName).c_str());
  }
  if (lock_fd_ >= 0)
    close(lock_fd_);
}

SingleInstance::Lock SingleInstance::Unavailable(const std::string& why) {
  failure_ = why;
  return Lock::kUnavailable;
}

SingleInstance::Lock SingleInstance::Acquire() {
  // A second open of the file would conflict with our own flock, so a repeated call must stop
  // here.
  if (lock_fd_ >= 0)
    return Lock::kOurs;
  std::string why;
  if (folder_.empty() || folder_[0] != '/')
    return Unavailable("no folder for the lock");
  if (!PrivateFolder(folder_, &why))
    return Unavailable(why);
  const std::string path = folder_ + kLockName;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
    return Unavailable("cannot open " + path + ": " + strerror(errno));
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first because close may change errno.
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK)
      return Lock::kHeldByAnother;
    return Unavailable("cannot lock " + path + ": " + strerror(error));
  }
  lock_fd_ = fd;
  return Lock::kOurs;
}

bool SingleInstance::AskRunningToRaise() const {
  sockaddr_un address;
  if (!SocketAddress(folder_ + kSocketName, &address))
    return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  // A connection succeeds once it is queued, so true does not mean that Accept has run yet.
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
  // Non-blocking, so that the loop in Accept ends when the queue is empty instead of hanging the
  // GUI thread.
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

void SingleInstance::Accept() {
  bool any = false;
  int fd;
  // Empties the queue, so several waiting requests give one raiseRequested.
  while ((fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0) {
    close(fd);
    any = true;
  }
  if (any)
    Q_EMIT raiseRequested();
}
