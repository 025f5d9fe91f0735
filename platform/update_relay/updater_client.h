#ifndef PLATFORM_UPDATE_RELAY_UPDATER_CLIENT_H_
#define PLATFORM_UPDATE_RELAY_UPDATER_CLIENT_H_

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/update_relay/line_channel.h"
#include "platform/update_relay/relay_protocol.h"

namespace update_relay {

struct LaunchOptions {
  std::string program;
  // The updater's JSON argument ("path", "version", "dumpserver"). When it
  // is a JSON object the relay's member is added to it; any other text is
  // passed unchanged, and the updater then cannot answer. No value: the
  // updater is started without an argument.
  std::optional<std::string> argument;
  // "NAME=value" entries added to (or replacing in) this process's
  // environment.
  std::vector<std::string> environment;
  // Descriptors the updater gets as its standard streams; -1 inherits ours.
  int stdin_fd = -1;
  int stdout_fd = -1;
  int stderr_fd = -1;
};

// The updater's program in the install layout, beside the client's bundle
// ("/opt/q/QUORVATEACHER.app" -> "/opt/q/updater/updater.app/Contents/MacOS/updater").
// The updater's work folder is then "/opt/q/updater/".
std::string UpdaterProgramBeside(const std::string& app_bundle);

// The client's half of the update conversation: starts the updater with the
// updater end of a socket pair, sends it requests and reads its reports.
// Not thread-safe; use it from one thread.
class UpdaterClient {
 public:
  enum class Next { kReport, kTimeout, kEnded };

  UpdaterClient() = default;
  // Closes the conversation and reaps the updater if it ends within a moment.
  ~UpdaterClient();
  UpdaterClient(const UpdaterClient&) = delete;
  UpdaterClient& operator=(const UpdaterClient&) = delete;

  bool Start(const LaunchOptions& options, std::string* error);

  // Each false when the conversation is over.
  bool CheckUpdate(const std::string& json);
  bool StartDownload(const std::string& json);
  bool StartInstall();
  // Asks the updater to end the conversation.
  bool ExitProcess();
  // Sends no more requests: the updater serves those already sent, then
  // ends the conversation; its reports can still be read to the end.
  void FinishRequests();

  // The next report, waiting up to `timeout_ms` (< 0: for ever).
  Next NextReport(Report* report, int timeout_ms);
  // Readable when a report (or the end) may be waiting, for an event loop;
  // -1 before Start and after CloseConversation.
  int fd() const { return fd_; }

  // Closes our end; the updater's engine returns and the updater exits.
  void CloseConversation();
  // Waits up to `timeout_ms` for the updater to end; its waitpid status.
  bool WaitForExit(int timeout_ms, int* status);
  pid_t pid() const { return pid_; }

 private:
  bool Send(const Request& request);

  int fd_ = -1;
  pid_t pid_ = -1;
  std::optional<LineReader> reader_;
};

}  // namespace update_relay

#endif  // PLATFORM_UPDATE_RELAY_UPDATER_CLIENT_H_
