/*
 * Maps a homework id to its folder, and a page-given URL to the host-free path that is requested
 * from the homework hosts.
 */
#include "src/common/downloads/homework_paths.h"

#include "include/cef_file_util.h"
#include "src/common/downloads/page_download_paths.h"
#include "src/common/util/config.h"
#include "src/common/util/util.h"

std::string genHomeWorkPath(std::string id) {
  const std::string folder = util::GetCachePath() + "homework/";
  if (!CefDirectoryExists(folder))
    CefCreateDirectory(folder);
  return folder + id;
}

namespace downloads {

bool IsHomeworkIdAllowed(const std::string& id) {
  // Both tests are needed: "" and "." pass IsContained but would name the homework folder itself.
  return IsContained(id) && !NamesFolderItself(id);
}

std::vector<std::string> UrlPieces(const std::string& url) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= url.size()) {
    size_t slash = url.find('/', start);
    if (slash == std::string::npos)
      slash = url.size();
    if (slash > start)
      pieces.push_back(url.substr(start, slash - start));
    start = slash + 1;
  }
  return pieces;
}

std::string HomeworkUrlPath(const std::vector<std::string>& pieces) {
  std::string path;
  // Pieces 0 and 1 are the scheme and the host.
  for (size_t i = 2; i < pieces.size(); ++i) {
    if (!path.empty())
      path += "/";
    path += pieces[i];
  }
  return path;
}

}  // namespace downloads
