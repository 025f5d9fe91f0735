#ifndef SRC_COMMON_DOWNLOADS_HOMEWORK_JOB_H_
#define SRC_COMMON_DOWNLOADS_HOMEWORK_JOB_H_

#include <string>

#include "src/common/downloads/page_download_replies.h"

namespace downloads {

// What one "downloadHomework" hands to its worker thread.
struct HomeworkJob {
  std::string id;
  std::string url;
  RepliesPtr replies;  // progress(percent), done()
};

// The renderer-thread tasks that give the page a package's progress in
// percent and the end of its work: each enters the context and calls the
// function (when it is one) without a receiver, with the percent or with no
// argument.
void onDownloadProgress(CefRefPtr<CefV8Context> context,
                        CefRefPtr<CefV8Value> function,
                        int percent);
void onExtract(CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Value> function);

// Starts a detached worker that fetches the package from the homework hosts
// in turn, unpacks it and reports done(); returns at once.
void StartHomeworkDownload(HomeworkJob job);

}  // namespace downloads

#endif  // SRC_COMMON_DOWNLOADS_HOMEWORK_JOB_H_
