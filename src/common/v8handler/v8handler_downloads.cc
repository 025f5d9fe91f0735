// Page downloads: files fetched by the renderer's own workers ("download" and
// its helpers) and files fetched by the browser process ("downloadFile").
// Every answer reaches the page later, on the renderer thread.
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "include/cef_file_util.h"
#include "src/common/downloads/browser_download_map.h"
#include "src/common/downloads/browser_download_options.h"
#include "src/common/downloads/page_download_job.h"
#include "src/common/downloads/page_download_paths.h"
#include "src/common/downloads/page_download_read.h"
#include "src/common/util/util.h"
#include "src/common/util/value_def.h"
#include "src/common/v8handler.h"
#include "src/common/v8handler/v8handler_args.h"
#include "src/common/v8handler/v8handler_state.h"
#include "src/common/v8handler/v8handler_tasks.h"

namespace {

// Serves the page's requests to fetch, find, read and remove files below the download folders,
// checking each page-given name before the disk is touched. onHttpDownload gives its job to a
// worker together with the reply functions. onCallDownloadFile instead files the page's functions
// under the URL and sends the browser process a message; onMsgDownloadFileProgress finds them
// again by that URL and drops them after the final report. Replies go through PostPageCall, while
// the detect functions write straight into an array the page supplies.
void PostText(CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Value> function, const char* text) {
  PostPageCall(context, function, {CefV8Value::CreateString(text)});
}

// A page-given name of a file below the page-download folder.
bool IsFileName(const std::string& name) {
  // Both tests are needed: a name can stay inside the folder and still mean the folder itself,
  // which must be neither read nor deleted as a file.
  return downloads::IsContained(name) && !downloads::NamesFolderItself(name);
}

}  // namespace

// Reads the URL, the folder, and the success and failure functions from arguments 0, 1, 3 and 4;
// argument 2 is not used.
bool MyV8Handler::onHttpDownload(const CefString& name,
                                 CefRefPtr<CefV8Value> object,
                                 const CefV8ValueList& arguments,
                                 CefRefPtr<CefV8Value>& retval,
                                 CefString& exception) {
  downloads::PageDownloadJob job;
  job.url = ArgText(arguments, 0);
  job.folder = ArgText(arguments, 1);
  // The file name comes from the URL, so the page chooses only the folder.
  job.file_name = downloads::UrlFileName(job.url);
  CefRefPtr<CefV8Value> success = Arg(arguments, 3);
  CefRefPtr<CefV8Value> failure = Arg(arguments, 4);
  // The name is checked as well as the folder, because it is cut from a URL the page supplied. The
  // name "." would mean the folder rather than a file in it.
  if (!downloads::IsContained(job.folder) || !downloads::IsContained(job.file_name) ||
      job.file_name == ".") {
    PostText(context_, failure, "download fail");
    return false;
  }
  // Built only once the checks have passed. The context travels with the two functions because the
  // answer comes after this call has returned, and they must then run in the frame that asked.
  job.replies =
      std::make_shared<const downloads::Replies>(downloads::Replies{context_, success, failure});
  // The job is moved away, so nothing may read it after this line.
  downloads::StartPageDownload(std::move(job));
  return false;
}

// Both outcomes go to argument 1: it is called with the full path when the file is there and
// without arguments when it is not. Three arguments are required although the third is not read.
bool MyV8Handler::onHttpIsDownloaded(const CefString& name,
                                     CefRefPtr<CefV8Value> object,
                                     const CefV8ValueList& arguments,
                                     CefRefPtr<CefV8Value>& retval,
                                     CefString& exception) {
  if (arguments.size() < 3)
    return false;
  const std::string relative = ArgText(arguments, 0);
  // Only a string at this point; the disk is asked after IsContained has accepted the relative
  // name.
  const std::string path = getDownloadDir() + relative;
  if (downloads::IsContained(relative) && util::fileExist(path))
    PostPageCall(context_, Arg(arguments, 1), {CefV8Value::CreateString(path)});
  else
    PostPageCall(context_, Arg(arguments, 1), {});
  return false;
}

// CefDeleteFile also answers true for a path that does not exist, so removing a missing file calls
// the success function in argument 1.
bool MyV8Handler::onHttpRemoveDownloadFile(const CefString& name,
                                           CefRefPtr<CefV8Value> object,
                                           const CefV8ValueList& arguments,
                                           CefRefPtr<CefV8Value>& retval,
                                           CefString& exception) {
  if (arguments.size() < 3)
    return false;
  const std::string relative = ArgText(arguments, 0);
  // The folder itself is never the page's to remove.
  if (IsFileName(relative) && CefDeleteFile(getDownloadDir() + relative, false))
    PostPageCall(context_, Arg(arguments, 1), {});
  else
    PostText(context_, Arg(arguments, 2), "remove file fail");
  return false;
}

bool MyV8Handler::onHttpReadDownloadFile(const CefString& name,
                                         CefRefPtr<CefV8Value> object,
                                         const CefV8ValueList& arguments,
                                         CefRefPtr<CefV8Value>& retval,
                                         CefString& exception) {
  if (arguments.size() < 3)
    return false;
  const std::string relative = ArgText(arguments, 0);
  std::string bytes;
  // The name is tested first, so a refused name is never opened. A refused name and a failed read
  // give the page the same text.
  if (!IsFileName(relative) || !downloads::ReadWholeFile(getDownloadDir() + relative, &bytes)) {
    PostText(context_, Arg(arguments, 2), "read file fail");
    return false;
  }
  // An array buffer can only be created inside an entered context, which holds here because the
  // page is in the middle of calling this function.
  PostPageCall(context_, Arg(arguments, 1),
               {CefV8Value::CreateArrayBufferFromBuffer(bytes.data(), bytes.size())});
  return false;
}

bool MyV8Handler::onCallDownloadFile(const CefString& name,
                                     CefRefPtr<CefV8Value> object,
                                     const CefV8ValueList& arguments,
                                     CefRefPtr<CefV8Value>& retval,
                                     CefString& exception) {
  if (!browser_ || arguments.size() < 3 || !Arg(arguments, 0)->IsObject())
    return false;
  const downloads::DownloadFileOptions options = downloads::ReadDownloadFileOptions(arguments[0]);
  if (options.url.empty() || !downloads::IsContained(options.relative_path) ||
      !ArgIsFunction(arguments, 1) || !ArgIsFunction(arguments, 2))
    return false;
  const int id = genDownloadId();
  retval = CefV8Value::CreateInt(id);
  const std::string full_path = util::GetDownloadPath() + options.relative_path;
  // A path naming the folder itself (no "path" given) names no file that
  // could be there already: the folder is neither a finished download nor
  // removed; the browser process answers the request.
  if (IsFileName(options.relative_path) && util::fileExist(full_path)) {
    if (!options.md5.empty() && util::getFileMd5(full_path) == options.md5) {
      PostPageCall(context_, arguments[2],
                   {CefV8Value::CreateInt(0), CefV8Value::CreateString(full_path)});
      return true;
    }
    CefDeleteFile(full_path, false);
  }
  downloads::FileBrowserDownload(
      options.url, downloads::BrowserDownload(id, arguments[1], arguments[2], context_));
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(MSG_DOWNLOAD_FILE);
  CefRefPtr<CefListValue> list = message->GetArgumentList();
  list->SetString(process_messages::download_file::kUrl, options.url);
  list->SetString(process_messages::download_file::kPath, options.relative_path);
  list->SetString(process_messages::download_file::kMd5, options.md5);
  list->SetInt(process_messages::download_file::kTimeoutMs, options.timeout_ms);
  Send(message);
  return true;
}

bool MyV8Handler::onCallDownloadSticker(const CefString& name,
                                        CefRefPtr<CefV8Value> object,
                                        const CefV8ValueList& arguments,
                                        CefRefPtr<CefV8Value>& retval,
                                        CefString& exception) {
  // Takes the same options and gives the same replies as a plain download. No "stickers/" prefix
  // is added here, unlike in onCallDetectStickerExist, so the page's relative path must already
  // contain it.
  return onCallDownloadFile(name, object, arguments, retval, exception);
}

bool MyV8Handler::onCallStopDownload(const CefString& name,
                                     CefRefPtr<CefV8Value> object,
                                     const CefV8ValueList& arguments,
                                     CefRefPtr<CefV8Value>& retval,
                                     CefString& exception) {
  if (arguments.empty())
    return false;
  CefRefPtr<CefV8Value> which = Arg(arguments, 0);
  std::string url;
  // The page may name the download by the id that onCallDownloadFile returned or by its URL. An id
  // is turned into the URL, since that is what the message carries; an id without an entry ends
  // here and nothing is sent.
  if (which->IsInt()) {
    if (!downloads::FindBrowserDownloadUrl(which->GetIntValue(), &url))
      return false;
  } else if (which->IsString()) {
    url = which->GetStringValue().ToString();
  } else {
    return false;
  }
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(MSG_DOWNLOAD_CANCEL);
  message->GetArgumentList()->SetString(process_messages::download_cancel::kUrl, url);
  // The entry stays filed after this, and is erased only when a final report for the URL arrives.
  Send(message);
  return false;
}

namespace {

// Sets element i of results to whether path_of(name i) exists; a name that
// leaves the download folder gives false.
template <typename PathOf>
void DetectEach(CefRefPtr<CefV8Value> names, CefRefPtr<CefV8Value> results, PathOf path_of) {
  const std::string folder = util::GetDownloadPath();
  const int count = names->GetArrayLength();
  for (int i = 0; i < count; ++i) {
    CefRefPtr<CefV8Value> element = names->GetValue(i);
    // A missing element is read as an empty name instead of being dereferenced.
    const std::string name = element ? element->GetStringValue().ToString() : std::string();
    // The check is made on the page's own name, before path_of adds a folder or an extension to
    // it, and a refused name never reaches the disk.
    const bool exists = downloads::IsContained(name) && util::fileExist(folder + path_of(name));
    // Written into the page's own array, so the answers are there when the call returns. Elements
    // beyond the number of names keep their old values.
    results->SetValue(i, CefV8Value::CreateBool(exists));
  }
}

}  // namespace

bool MyV8Handler::onCallDetectFileExist(const CefString& name,
                                        CefRefPtr<CefV8Value> object,
                                        const CefV8ValueList& arguments,
                                        CefRefPtr<CefV8Value>& retval,
                                        CefString& exception) {
  if (arguments.size() < 2 || !Arg(arguments, 0)->IsArray())
    return false;
  // The names are already relative paths, so they are used unchanged. The answer is in argument 1;
  // retval is not set.
  DetectEach(arguments[0], Arg(arguments, 1), [](const std::string& file) { return file; });
  return false;
}

bool MyV8Handler::onCallDetectStickerExist(const CefString& name,
                                           CefRefPtr<CefV8Value> object,
                                           const CefV8ValueList& arguments,
                                           CefRefPtr<CefV8Value>& retval,
                                           CefString& exception) {
  if (arguments.size() < 2) {
    util::error("onCallDetectStickerExist args_count < 2 %d", static_cast<int>(arguments.size()));
    return false;
  }
  if (!Arg(arguments, 0)->IsArray())
    return false;
  // The sticker "bear" is looked for as "stickers/bear.zip" below the download folder.
  DetectEach(arguments[0], Arg(arguments, 1),
             [](const std::string& sticker) { return "stickers/" + sticker + ".zip"; });
  return false;
}

// The return value is false for every message; whether one was consumed is told through handled,
// which stays untouched for other message names.
bool MyV8Handler::OnRecieveRenderMessage(CefRefPtr<CefBrowser> browser,
                                         CefProcessId source_process,
                                         CefRefPtr<CefProcessMessage> message,
                                         bool& handled) {
  if (message->GetName() == MSG_DOWNLOAD_FILE_PROGRESS)
    onMsgDownloadFileProgress(browser, source_process, message, handled);
  return false;
}

void MyV8Handler::onMsgDownloadFileProgress(CefRefPtr<CefBrowser> browser,
                                            CefProcessId source_process,
                                            CefRefPtr<CefProcessMessage> message,
                                            bool& handled) {
  namespace report = process_messages::download_file_progress;
  // Set before the lookup, so a report for an unknown URL also counts as handled.
  handled = true;
  CefRefPtr<CefListValue> list = message->GetArgumentList();
  const std::string url = list->GetString(report::kUrl).ToString();
  downloads::BrowserDownload entry;
  // Reports that arrive after the final one find no entry and are dropped.
  if (!downloads::FindBrowserDownload(url, &entry))
    return;
  CefRefPtr<CefV8Context> context = std::get<3>(entry);
  // Progress reports may repeat, so the entry stays. A report with 512 received, 2048 in total and
  // 25 percent calls the progress function with (512, 2048, 25); the percentage is taken from the
  // message, not worked out here.
  if (list->GetBool(report::kProgress)) {
    PostPageCall(context, std::get<1>(entry),
                 {CefV8Value::CreateInt(list->GetInt(report::kReceived)),
                  CefV8Value::CreateInt(list->GetInt(report::kTotal)),
                  CefV8Value::CreateInt(list->GetInt(report::kPercent))});
    return;
  }
  // The final report calls the finish function with (code, text), the same shape as the (0, path)
  // answer for a file that was already there.
  PostPageCall(context, std::get<2>(entry),
               {CefV8Value::CreateInt(list->GetInt(report::kCode)),
                CefV8Value::CreateString(list->GetString(report::kText))});
  // From here on the URL has no entry, and onCallStopDownload can no longer resolve its id.
  downloads::EraseBrowserDownload(url);
}
