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

// Starts a detached worker that fetches the package from the homework hosts
// in turn, unpacks it and reports done(); returns at once.
void StartHomeworkDownload(HomeworkJob job);

}  // namespace downloads

#endif  // SRC_COMMON_DOWNLOADS_HOMEWORK_JOB_H_
