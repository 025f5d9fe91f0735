/*
 * Runs each accepted download on its own thread and brings its reports back to the default main
 * context. Start registers a Job and launches RunJob, which fetches into a ".part" file, checks
 * the digest and renames the file into place. Progress and the outcome travel through Post to
 * Deliver, which calls the sink. State is shared by the manager, the threads and the queued
 * deliveries, so it can outlive the manager; its alive flag silences what is still queued then.
 */
#include "platform/webhost/download_manager.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <thread>

#include "platform/net/transfer_policy.h"

namespace webhost {

// Shared by the job list, the worker and the queued deliveries. The worker polls cancelled while
// the GUI thread sets it, hence the atomic; replaced is touched only in Start and Deliver, so a
// plain bool does.
struct DownloadManager::Job {
  DownloadRequest request;
  std::string full_path;
  std::atomic<bool> cancelled{false};
  // Replaced by a newer request of the same URL: reports nothing more.
  bool replaced = false;
  std::thread thread;
};

struct DownloadManager::State {
  std::string folder;
  std::string ca_file;
  Sink sink;
  bool alive = true;
  std::list<std::shared_ptr<Job>> jobs;  // GUI thread only
};

namespace {

using Job = DownloadManager::Job;
using State = DownloadManager::State;

// In microseconds, to match g_get_monotonic_time: at most one progress report per 100 ms.
constexpr gint64 kProgressIntervalUs = 100 * 1000;
constexpr long kMaxConnectMs = 15000;
constexpr int kDefaultTimeoutMs = 60000;

struct Delivery {
  std::shared_ptr<State> state;
  std::shared_ptr<Job> job;
  DownloadReport report;
  bool final;
};

gboolean Deliver(gpointer data) {
  Delivery* delivery = static_cast<Delivery*>(data);
  State& state = *delivery->state;
  // The manager's destructor has joined the workers and emptied the list by now, so only the
  // report is dropped.
  if (!state.alive)
    return G_SOURCE_REMOVE;
  Job& job = *delivery->job;
  if (delivery->final) {
    // The delivery's own pointer keeps the job alive after its removal from the list. A refused
    // request never had a thread, which is why joinable is tested.
    state.jobs.remove(delivery->job);
    if (job.thread.joinable())
      job.thread.join();
  }
  if (!job.replaced)
    state.sink(delivery->report);
  return G_SOURCE_REMOVE;
}

// Always queued, from any thread, so that reports arrive in posting order.
void Post(std::shared_ptr<State> state,
          std::shared_ptr<Job> job,
          DownloadReport report,
          bool final) {
  // Returning G_SOURCE_REMOVE from Deliver makes GLib run the destroy function below, which frees
  // the Delivery and its shared pointers.
  g_idle_add_full(G_PRIORITY_DEFAULT, Deliver,
                  new Delivery{std::move(state), std::move(job), std::move(report), final},
                  [](gpointer data) { delete static_cast<Delivery*>(data); });
}

DownloadReport FinalReport(const std::string& url, int code, std::string text) {
  DownloadReport report;
  report.url = url;
  report.code = code;
  report.text = std::move(text);
  return report;
}

// Reports carry int counts, so 3 GiB (3221225472 bytes) is shown as 2147483647.
int ClampInt(curl_off_t value) {
  return value > INT_MAX ? INT_MAX : (value < 0 ? 0 : static_cast<int>(value));
}

std::string RealPath(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  std::string result = resolved ? resolved : "";
  std::free(resolved);
  return result;
}

// The parent folder of `full_path` exists and still lies inside `folder`
// once symbolic links are resolved.
bool PrepareParent(const std::string& folder, const std::string& full_path) {
  // realpath resolves only what exists, so the parent is created before the two paths are
  // compared.
  gchar* parent = g_path_get_dirname(full_path.c_str());
  const bool made = g_mkdir_with_parents(parent, 0700) == 0;
  const std::string real_parent = made ? RealPath(parent) : "";
  g_free(parent);
  const std::string real_folder = RealPath(folder);
  // The added slash keeps siblings out: for the folder /a/down, /a/down/x passes and /a/download
  // does not.
  return !real_parent.empty() && !real_folder.empty() &&
         (real_parent == real_folder || real_parent.rfind(real_folder + "/", 0) == 0);
}

bool SameDigest(const std::string& a, const std::string& b) {
  return a.size() == b.size() && g_ascii_strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Passed to both curl callbacks as their user pointer; it lives on RunJob's stack until the digest
// has been read.
struct Transfer {
  std::shared_ptr<State> state;
  std::shared_ptr<Job> job;
  int fd = -1;
  bool write_failed = false;
  GChecksum* md5 = g_checksum_new(G_CHECKSUM_MD5);
  gint64 last_progress = 0;

  ~Transfer() { g_checksum_free(md5); }
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t length = size * count;
  size_t written = 0;
  // write may take only part of a block, so the loop goes on from where it stopped.
  while (written < length) {
    const ssize_t n = write(transfer->fd, data + written, length - written);
    if (n <= 0) {
      // Returning less than the block's length makes curl end with CURLE_WRITE_ERROR; the flag
      // tells ResultOf that the file was the cause.
      transfer->write_failed = true;
      return 0;
    }
    written += static_cast<size_t>(n);
  }
  g_checksum_update(transfer->md5, reinterpret_cast<const guchar*>(data),
                    static_cast<gssize>(length));
  return length;
}

int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(user);
  // A nonzero return makes curl end with CURLE_ABORTED_BY_CALLBACK. This is where a set cancelled
  // flag takes effect during a transfer.
  if (transfer->job->cancelled)
    return 1;
  const gint64 time = g_get_monotonic_time();
  if (now == 0 || time - transfer->last_progress < kProgressIntervalUs)
    return 0;
  transfer->last_progress = time;
  DownloadReport report;
  report.url = transfer->job->request.url;
  report.progress = true;
  report.received = ClampInt(now);
  report.total = ClampInt(total);
  // An unknown total arrives as 0 and gives 0 percent; 512 of 2048 bytes gives 51200 / 2048 = 25.
  report.percent = total > 0 ? static_cast<int>(now * 100 / total) : 0;
  Post(transfer->state, transfer->job, report, false);
  return 0;
}

DownloadReport ResultOf(CURL* curl, CURLcode code, const Transfer& transfer) {
  const std::string& url = transfer.job->request.url;
  switch (code) {
    case CURLE_OK:
      return FinalReport(url, kDownloadOk, transfer.job->full_path);
    case CURLE_ABORTED_BY_CALLBACK:
      return FinalReport(url, kDownloadCancelled, "cancelled");
    case CURLE_OPERATION_TIMEDOUT:
      return FinalReport(url, kDownloadTimedOut, "timed out");
    case CURLE_WRITE_ERROR:
      if (transfer.write_failed)
        return FinalReport(url, kDownloadWriteError, "cannot write the file");
      break;
    case CURLE_HTTP_RETURNED_ERROR: {
      long status = 0;
      curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
      return FinalReport(url, kDownloadFailed, "HTTP " + std::to_string(status));
    }
    default:
      break;
  }
  return FinalReport(url, kDownloadFailed, curl_easy_strerror(code));
}

DownloadReport Fetch(Transfer& transfer, const std::string& part_path) {
  const DownloadRequest& request = transfer.job->request;
  // O_TRUNC discards what an earlier attempt left behind, and O_NOFOLLOW makes the open fail if
  // the part file's name is a symbolic link.
  transfer.fd =
      open(part_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (transfer.fd < 0)
    return FinalReport(request.url, kDownloadWriteError, "cannot create the file");
  CURL* curl = curl_easy_init();
  if (!curl) {
    close(transfer.fd);
    return FinalReport(request.url, kDownloadFailed, "cannot start the transfer");
  }
  const long timeout = request.timeout_ms > 0 ? request.timeout_ms : kDefaultTimeoutMs;
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  net::ApplyTransferPolicy(curl, {transfer.state->ca_file, net::PlainHttp::kAllowed});
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  // A status of 400 or above becomes an error, so the server's error page is not kept as the file.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  // Timeouts must work without signals, because this runs on a worker thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout);
  // A request with 5000 ms also limits connecting to 5000 ms; the default of 60000 ms leaves 15000
  // ms for it.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeout, kMaxConnectMs));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  const CURLcode code = curl_easy_perform(curl);
  // ResultOf may read the HTTP status from the handle, so it runs before the cleanup.
  DownloadReport report = ResultOf(curl, code, transfer);
  curl_easy_cleanup(curl);
  // A delayed write error can surface at close, so success counts only after it.
  if (close(transfer.fd) != 0 && report.code == kDownloadOk)
    report = FinalReport(request.url, kDownloadWriteError, "cannot write the file");
  return report;
}

void RunJob(std::shared_ptr<State> state, std::shared_ptr<Job> job) {
  Transfer transfer{state, job};
  const std::string part_path = job->full_path + ".part";
  DownloadReport report = Fetch(transfer, part_path);
  if (report.code == kDownloadOk && !job->request.md5.empty()) {
    const std::string actual = g_checksum_get_string(transfer.md5);
    if (!SameDigest(actual, job->request.md5))
      report = FinalReport(job->request.url, kDownloadMd5Mismatch, "md5 mismatch: " + actual);
  }
  // Source and target share a folder, so the rename puts the checked file in place in one step.
  if (report.code == kDownloadOk && g_rename(part_path.c_str(), job->full_path.c_str()) != 0)
    report = FinalReport(job->request.url, kDownloadWriteError, "cannot move the file in place");
  if (report.code != kDownloadOk)
    g_unlink(part_path.c_str());
  // Has to stay the last step: Deliver joins this thread when it handles the final report.
  Post(state, job, report, true);
}

bool IsHttpUrl(const std::string& url) {
  return g_str_has_prefix(url.c_str(), "http://") || g_str_has_prefix(url.c_str(), "https://");
}

}  // namespace

bool IsContainedRelativePath(const std::string& path) {
  if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos ||
      path.find('\0') != std::string::npos)
    return false;
  size_t start = 0;
  // The bound includes path.size() so that a trailing slash is seen: "a/" gives "a", then an empty
  // segment at start 2, and is refused. "a/b" ends with start at 4, past its size of 3, and
  // passes.
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string segment = path.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..")
      return false;
    start = end + 1;
  }
  return true;
}

DownloadManager::DownloadManager(std::string folder, std::string ca_file, Sink sink)
    : state_(std::make_shared<State>()) {
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  state_->folder = std::move(folder);
  state_->ca_file = std::move(ca_file);
  state_->sink = std::move(sink);
}

DownloadManager::~DownloadManager() {
  state_->alive = false;
  // Flags every job before the first join, so the transfers wind down side by side instead of one
  // after another.
  for (const auto& job : state_->jobs)
    job->cancelled = true;
  for (const auto& job : state_->jobs) {
    if (job->thread.joinable())
      job->thread.join();
  }
  state_->jobs.clear();
}

void DownloadManager::Start(const DownloadRequest& request) {
  for (const auto& job : state_->jobs) {
    if (job->request.url == request.url && !job->replaced) {
      // The old job stays in the list until its final report is delivered, so its thread still
      // gets joined.
      job->replaced = true;
      job->cancelled = true;
    }
  }
  auto job = std::make_shared<Job>();
  job->request = request;
  // Listed before the checks because a refusal also ends in a final delivery, which removes the
  // job again.
  state_->jobs.push_back(job);
  g_mkdir_with_parents(state_->folder.c_str(), 0700);
  job->full_path = state_->folder + "/" + request.relative_path;
  if (!IsHttpUrl(request.url) || !IsContainedRelativePath(request.relative_path) ||
      !PrepareParent(state_->folder, job->full_path)) {
    // Queued like other reports, so the sink is not called from inside Start.
    Post(state_, job, FinalReport(request.url, kDownloadBadRequest, "refused request"), true);
    return;
  }
  job->thread = std::thread(RunJob, state_, job);
}

void DownloadManager::Cancel(const std::string& url) {
  for (const auto& job : state_->jobs) {
    if (job->request.url == url)
      job->cancelled = true;
  }
}

}  // namespace webhost
