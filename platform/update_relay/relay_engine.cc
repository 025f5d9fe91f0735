// The updater's half: one conversation per process.

#include "platform/update_relay/update_relay.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <rapidjson/document.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include "platform/json/bounded_json.h"
#include "platform/update_relay/line_channel.h"
#include "platform/update_relay/relay_protocol.h"

namespace update_relay {
namespace {

// Reads requests line by line from the socket named in a JSON argument, runs the matching callback
// on the thread that called Run, and writes reports back from whichever thread makes them. Reports
// made before the socket is attached wait in a queue and go out first; after the end they are
// dropped. One mutex guards the callbacks, the descriptor, both flags and the queue, but it is not
// held while a callback runs, so a callback may itself report or quit. The C functions at the end
// only forward to the single engine.
struct Callbacks {
  NotifyCheckUpdate check_update = nullptr;
  NotifyStartInstall start_install = nullptr;
  NotifyStartDownload start_download = nullptr;
  NotifyExitProcess exit_process = nullptr;
};

class Engine {
 public:
  static Engine& Get() {
    static Engine* engine = new Engine;  // reports may come during exit
    return *engine;
  }

  void Run(const char* json);
  void Send(const Report& report);
  void Quit();

  // `Member` is a pointer to a field of Callbacks, so one body serves all four callback
  // signatures. A replaced callback takes effect with the next request served.
  template <typename Member, typename Callback>
  void Register(Member member, Callback callback) {
    std::lock_guard<std::mutex> lock(mutex_);
    callbacks_.*member = callback;
  }

 private:
  bool Attach(int fd);
  void Detach();
  // False when the conversation is over.
  bool Serve(const Request& request);
  // Copies the set so that Serve can call out without the lock; std::mutex is not recursive, and a
  // callback that reports would otherwise deadlock in Send.
  Callbacks CurrentCallbacks() {
    std::lock_guard<std::mutex> lock(mutex_);
    return callbacks_;
  }

  std::mutex mutex_;
  Callbacks callbacks_;
  int fd_ = -1;
  // Never cleared, which limits the process to one conversation: a second Run returns at Attach.
  bool started_ = false;
  bool quit_ = false;
  std::deque<std::string> pending_;
};

// The socket named by the argument, or -1.
int RelayFd(const char* json) {
  if (!json)
    return -1;
  rapidjson::Document doc;
  if (!bounded_json::Parse(&doc, json, std::strlen(json)) || !doc.IsObject())
    return -1;
  auto it = doc.FindMember(kRelayFdMember);
  // IsInt refuses a number written as a string, a fraction or a value beyond int, so GetInt below
  // is valid.
  if (it == doc.MemberEnd() || !it->value.IsInt() || it->value.GetInt() < 0)
    return -1;
  int fd = it->value.GetInt();
  struct stat st;
  // fstat fails on a number that is not open, and the mode test keeps a plain file or pipe from
  // being taken for the conversation.
  if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode))
    return -1;
  return fd;
}

bool Engine::Attach(int fd) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (started_ || quit_)
    return false;
  started_ = true;
  // Programs that the updater opens must not hold the conversation open.
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  fd_ = fd;
  // Flushed under the lock, so a Send on another thread cannot put a newer report ahead of the
  // queued ones.
  for (const std::string& line : pending_) {
    if (!WriteLine(fd_, line))
      break;
  }
  pending_.clear();
  return true;
}

// Closing and forgetting the descriptor under one lock keeps Send from writing to a number that
// the system has already given to another file.
void Engine::Detach() {
  std::lock_guard<std::mutex> lock(mutex_);
  close(fd_);
  fd_ = -1;
  quit_ = true;
}

void Engine::Run(const char* json) {
  int fd = RelayFd(json);
  if (fd < 0) {
    fprintf(stderr, "update_relay: the argument names no relay socket\n");
    return;
  }
  if (!Attach(fd))
    return;
  LineReader reader(fd);
  std::string line;
  // A negative timeout waits without limit; the loop ends when the client closes its end or Quit
  // shuts the socket down.
  while (reader.Next(&line, -1) == LineReader::Status::kLine) {
    auto request = DecodeRequest(line);
    if (!request) {
      fprintf(stderr, "update_relay: unreadable request skipped\n");
      continue;
    }
    if (!Serve(*request))
      break;
  }
  Detach();
}

bool Engine::Serve(const Request& request) {
  Callbacks callbacks = CurrentCallbacks();
  switch (request.kind) {
    case Request::Kind::kCheckUpdate:
      if (callbacks.check_update)
        callbacks.check_update(request.json.c_str());
      return true;
    case Request::Kind::kStartDownload:
      if (callbacks.start_download)
        callbacks.start_download(request.json.c_str());
      return true;
    case Request::Kind::kStartInstall:
      if (callbacks.start_install)
        callbacks.start_install();
      return true;
    case Request::Kind::kExitProcess:
      if (callbacks.exit_process)
        callbacks.exit_process();
      // Returned even when no callback is set, so an exit request ends the conversation in either
      // case.
      return false;
  }
  return true;
}

// Three states: attached writes at once, not yet attached queues, and ended or quit drops the
// line.
void Engine::Send(const Report& report) {
  std::string line = EncodeReport(report);
  std::lock_guard<std::mutex> lock(mutex_);
  if (fd_ >= 0)
    WriteLine(fd_, line);
  else if (!quit_)
    pending_.push_back(std::move(line));
}

// Also works before Run: with `quit_` set, Attach refuses and no conversation starts.
void Engine::Quit() {
  std::lock_guard<std::mutex> lock(mutex_);
  quit_ = true;
  pending_.clear();
  // The serving thread closes the socket; this only wakes it.
  if (fd_ >= 0)
    shutdown(fd_, SHUT_RDWR);
}

void SendText(Report::Kind kind, const char* text) {
  Report report;
  report.kind = kind;
  // A std::string must not be built from a null pointer, so null is sent as an empty text.
  report.text = text ? text : "";
  Engine::Get().Send(report);
}

}  // namespace
}  // namespace update_relay

using update_relay::Callbacks;
using update_relay::Engine;
using update_relay::Report;

extern "C" {

void initMsgEngine(const char* json) {
  Engine::Get().Run(json);
}

void registerNotifyCheckUpdate(NotifyCheckUpdate callback) {
  Engine::Get().Register(&Callbacks::check_update, callback);
}

void registerNotifyStartInstall(NotifyStartInstall callback) {
  Engine::Get().Register(&Callbacks::start_install, callback);
}

void registerNotifyStartDownload(NotifyStartDownload callback) {
  Engine::Get().Register(&Callbacks::start_download, callback);
}

void registerNotifyExitProcess(NotifyExitProcess callback) {
  Engine::Get().Register(&Callbacks::exit_process, callback);
}

void updateAvialable(const char* body) {
  update_relay::SendText(Report::Kind::kUpdateAvailable, body);
}

void downloadProgress(unsigned finished, unsigned totalKB, unsigned doneKB, unsigned KBps) {
  Report report;
  report.kind = Report::Kind::kDownloadProgress;
  report.finished = finished;
  report.total_kb = totalKB;
  report.done_kb = doneKB;
  report.kbps = KBps;
  Engine::Get().Send(report);
}

void downloadResult(const char* json) {
  update_relay::SendText(Report::Kind::kDownloadResult, json);
}

void internalError(const char* text) {
  update_relay::SendText(Report::Kind::kInternalError, text);
}

// Only reports `what` to the client; neither the process nor the conversation ends here.
void exitProcess(const char* what) {
  update_relay::SendText(Report::Kind::kExitProcess, what);
}

void selfquit(void) {
  Engine::Get().Quit();
}

}  // extern "C"
