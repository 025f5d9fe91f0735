/*
 * Formats printf-style messages into one prefixed line and passes it to the host's callback. log
 * and error take the same path, so the sink cannot tell them apart.
 */
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/webhost/interface_callback.h"
#include "src/common/util/util.h"

namespace util {
namespace {

constexpr size_t kLineSize = 1024;
constexpr char kPrefix[] = "brdg ";
constexpr size_t kPrefixLength = sizeof(kPrefix) - 1;
// One byte of the buffer stays spare behind the formatter's NUL.
constexpr size_t kTextSize = kLineSize - kPrefixLength - 1;

void WriteLine(const char* format, va_list arguments) {
  webhost::IInterfaceCallback* sink = webhost::callback;
  // Messages are dropped while no callback is set.
  if (!sink)
    return;
  char line[kLineSize] = {};
  std::memcpy(line, kPrefix, kPrefixLength);
  // The prefix takes 5 bytes, so kTextSize is 1024 - 5 - 1 = 1018; longer text is cut to 1017
  // characters plus the NUL.
  std::vsnprintf(line + kPrefixLength, kTextSize, format, arguments);
  sink->writeLog(line);
}

}  // namespace

void log(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  WriteLine(format, arguments);
  va_end(arguments);
}

void error(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  WriteLine(format, arguments);
  va_end(arguments);
}

}  // namespace util
