#ifndef SRC_COMMON_DOWNLOADS_HOMEWORK_PATHS_H_
#define SRC_COMMON_DOWNLOADS_HOMEWORK_PATHS_H_

#include <string>
#include <vector>

// The package folder of the id (homework folder + id, no trailing "/");
// creates the homework folder when missing.
std::string genHomeWorkPath(std::string id);

namespace downloads {

// Whether the page-given id names a package folder of its own below the
// homework folder.
bool IsHomeworkIdAllowed(const std::string& id);

// The non-empty pieces of the URL text between its "/".
std::vector<std::string> UrlPieces(const std::string& url);
// The third and later pieces joined with "/" (a/b/c.zip of
// scheme://host/a/b/c.zip); empty when there are fewer than three.
std::string HomeworkUrlPath(const std::vector<std::string>& pieces);

}  // namespace downloads

#endif  // SRC_COMMON_DOWNLOADS_HOMEWORK_PATHS_H_
