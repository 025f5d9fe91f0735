#ifndef SRC_LINUX_HELPER_ENTRY_H_
#define SRC_LINUX_HELPER_ENTRY_H_

#include <string>
#include <vector>

namespace helper {

// The helper's process entry: a renderer application object for
// "--type=renderer", none otherwise; answers CefExecuteProcess's result.
int HelperMain(int argc, char* argv[]);

// For the web-process host: runs HelperMain with the command line
// `program --type=renderer switches...`.
int RunRendererProcess(const std::string& program, const std::vector<std::string>& switches);

}  // namespace helper

#endif  // SRC_LINUX_HELPER_ENTRY_H_
