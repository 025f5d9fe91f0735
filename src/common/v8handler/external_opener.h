#ifndef SRC_COMMON_V8HANDLER_EXTERNAL_OPENER_H_
#define SRC_COMMON_V8HANDLER_EXTERNAL_OPENER_H_

#include <string>

namespace client {

// Opens a URL or file with the desktop's opener program, started without a
// shell with the target as its one argument. The caller never waits: the
// openings queue for one worker thread, which runs them one after the other
// in call order, each until its opener has ended. A target starting with "-"
// is refused (false), since the opener would read it as an option.
bool OpenExternal(const std::string& target);

// The opener program, "xdg-open" by default (found on PATH).
void SetExternalOpener(const std::string& program);

}  // namespace client

#endif  // SRC_COMMON_V8HANDLER_EXTERNAL_OPENER_H_
