// Homework packages: zip archives fetched from the homework hosts on a worker
// thread and unpacked into one folder per package id.
#include <sys/stat.h>

#include <memory>
#include <utility>

#include "src/common/downloads/homework_job.h"
#include "src/common/downloads/homework_paths.h"
#include "src/common/v8handler.h"
#include "src/common/v8handler/v8handler_args.h"

namespace {

// Tells the page whether a homework package is unpacked, and starts the download of one. The state
// is read from the disk on each call: a package counts as present when its id is allowed and its
// path is a folder, or a link to one, as stat follows links. A download hands the id, the URL and
// the page's two functions to a job, so its outcome arrives through those functions and not
// through the return value.
bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool MyV8Handler::onCallGetHomeworkState(const CefString& name,
                                         CefRefPtr<CefV8Value> object,
                                         const CefV8ValueList& arguments,
                                         CefRefPtr<CefV8Value>& retval,
                                         CefString& exception) {
  JsGetHomeworkState(object, arguments, retval, exception);
  return true;
}

bool MyV8Handler::onCallDownloadHomework(const CefString& name,
                                         CefRefPtr<CefV8Value> object,
                                         const CefV8ValueList& arguments,
                                         CefRefPtr<CefV8Value>& retval,
                                         CefString& exception) {
  JsDownloadHomework(object, arguments, retval, exception);
  return false;
}

bool MyV8Handler::JsGetHomeworkState(CefRefPtr<CefV8Value> object,
                                     const CefV8ValueList& arguments,
                                     CefRefPtr<CefV8Value>& retval,
                                     CefString& exception) {
  const std::string id = ArgText(arguments, 0);
  const std::string folder = genHomeWorkPath(id);
  // The id is tested first, so the disk is never asked about a path made from a refused id.
  const bool present = downloads::IsHomeworkIdAllowed(id) && IsFolder(folder);
  // The page gets the folder's path, or an empty string for a refused id and a missing folder
  // alike.
  retval = CefV8Value::CreateString(present ? folder : std::string());
  return true;
}

bool MyV8Handler::JsDownloadHomework(CefRefPtr<CefV8Value> object,
                                     const CefV8ValueList& arguments,
                                     CefRefPtr<CefV8Value>& retval,
                                     CefString& exception) {
  downloads::HomeworkJob job;
  job.id = ArgText(arguments, 0);
  job.url = ArgText(arguments, 1);
  // Arguments 2 and 3 are the success and failure functions, in the order Replies expects them.
  // The calling context is kept with them for the later call.
  job.replies = std::make_shared<const downloads::Replies>(
      downloads::Replies{context_, Arg(arguments, 2), Arg(arguments, 3)});
  downloads::StartHomeworkDownload(std::move(job));
  return false;
}
