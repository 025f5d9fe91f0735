#ifndef CLIENT_SINGLE_INSTANCE_H_
#define CLIENT_SINGLE_INSTANCE_H_

#include <QObject>

#include <string>
#include <vector>

class QSocketNotifier;

// One client per user: a second start must not delete the running client's
// browser cache, so it asks the running client to raise its window and
// ends. The lock is an flock on a file in the instance folder (the kernel
// drops it when the process ends, so a crash leaves no stale lock); the
// request is a connection to a local socket beside it. The folder is
// private to the user (0700, owned, not a link) and made, with any missing
// parents, before the lock is taken.
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  enum class Lock { kOurs, kHeldByAnother, kUnavailable };

  // $XDG_RUNTIME_DIR/QUORVATEACHER, or the data home's QUORVATEACHER folder
  // when there is no runtime folder.
  static std::string DefaultFolder();
  // Where the lock is looked for, in order: DefaultFolder(), then the data
  // home's folder and the user's private temporary folder, for a start whose
  // first choice cannot hold a lock.
  static std::vector<std::string> Folders();

  explicit SingleInstance(const std::string& folder);
  ~SingleInstance() override;
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // kUnavailable when the folder cannot be made or used, or the lock file
  // cannot be opened or locked; failure() then says why.
  Lock Acquire();
  const std::string& failure() const { return failure_; }
  // Second start: asks the running client to raise its window. False when
  // it cannot be reached.
  bool AskRunningToRaise() const;
  // First start, once the Qt application exists: each request emits
  // raiseRequested on the GUI thread.
  bool Listen();

 Q_SIGNALS:
  void raiseRequested();

 private:
  void Accept();
  Lock Unavailable(const std::string& why);

  std::string folder_;
  std::string failure_;
  int lock_fd_ = -1;
  int listen_fd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
};

#endif  // CLIENT_SINGLE_INSTANCE_H_
