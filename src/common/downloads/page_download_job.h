#ifndef SRC_COMMON_DOWNLOADS_PAGE_DOWNLOAD_JOB_H_
#define SRC_COMMON_DOWNLOADS_PAGE_DOWNLOAD_JOB_H_

#include <string>

#include "src/common/downloads/page_download_replies.h"

namespace downloads {

// What one "download" hands to its worker thread; it refers to neither the
// handler nor the argument list, so it outlives both.
struct PageDownloadJob {
  std::string url;
  std::string folder;     // below the page-download folder, already checked
  std::string file_name;  // already checked
  RepliesPtr replies;     // success(path), failure("download fail")
};

// Starts a detached worker for the job and returns at once.
void StartPageDownload(PageDownloadJob job);

}  // namespace downloads

#endif  // SRC_COMMON_DOWNLOADS_PAGE_DOWNLOAD_JOB_H_
