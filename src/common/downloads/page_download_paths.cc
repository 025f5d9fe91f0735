#include "src/common/downloads/page_download_paths.h"

#include <climits>
#include <sstream>

#include "src/common/util/config.h"

std::string getDownloadDir() {
  return util::GetCachePath() + "download/";
}

int filelength(FILE* file) {
  if (!file || fseeko(file, 0, SEEK_END) != 0)
    return -1;
  const off_t length = ftello(file);
  if (fseeko(file, 0, SEEK_SET) != 0 || length < 0 || length > INT_MAX)
    return -1;
  return static_cast<int>(length);
}

namespace downloads {
namespace {

// Calls visit with every segment between "/"; stops when it answers false.
template <typename Visit>
bool EverySegment(const std::string& path, Visit visit) {
  std::istringstream segments(path);
  std::string segment;
  while (std::getline(segments, segment, '/')) {
    if (!visit(segment))
      return false;
  }
  return true;
}

}  // namespace

bool IsContained(const std::string& relative) {
  // The file system would read a name only up to a NUL: "..\0/x" is "..".
  if ((!relative.empty() && relative[0] == '/') || relative.find('\0') != std::string::npos)
    return false;
  return EverySegment(relative, [](const std::string& segment) { return segment != ".."; });
}

bool NamesFolderItself(const std::string& relative) {
  return EverySegment(relative,
                      [](const std::string& segment) { return segment.empty() || segment == "."; });
}

std::string UrlFileName(const std::string& url) {
  const size_t slash = url.rfind('/');
  return slash == std::string::npos ? std::string() : url.substr(slash + 1);
}

}  // namespace downloads
