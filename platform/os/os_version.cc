/*
 * Turns the distribution's VERSION_ID, or failing that the kernel release, into three dotted
 * numbers. OsVersion gathers the two texts and OsVersionFrom does the parsing, without touching
 * the system. Missing input passes through as empty text, down to "0.0.0" when neither source
 * starts with a digit.
 */
#include "platform/os/os.h"

#include <sys/utsname.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace os {
namespace {

// The value of KEY=value in an os-release text, unquoted; empty when absent.
std::string OsReleaseValue(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  std::string line;
  std::string value;
  while (std::getline(lines, line)) {
    // Comparing the "=" too keeps a longer key with the same beginning from matching. The loop
    // runs on after a match, so the last assignment wins.
    if (line.compare(0, key.size() + 1, key + "=") != 0)
      continue;
    value = line.substr(key.size() + 1);
    // The size check keeps a lone quote from counting as both opening and closing.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
      value = value.substr(1, value.size() - 2);
  }
  return value;
}

// Up to three dot-separated leading numbers; false when the text does not
// start with a digit.
bool LeadingNumbers(const std::string& text, long numbers[3]) {
  size_t pos = 0;
  for (int i = 0; i < 3; ++i) {
    numbers[i] = 0;
    if (pos >= text.size() || !std::isdigit(static_cast<unsigned char>(text[pos]))) {
      if (i == 0)
        return false;
      continue;
    }
    // Stops after at most nine significant digits, so the value stays below 1000000000 and fits a
    // 32-bit long; the next loop skips the digits left over.
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) &&
           numbers[i] < 100000000)
      numbers[i] = numbers[i] * 10 + (text[pos++] - '0');
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])))
      ++pos;
    // Anything but a dot ends the parse and leaves the remaining numbers 0: "22.04" gives 22, 4,
    // 0.
    if (pos < text.size() && text[pos] == '.')
      ++pos;
    else
      pos = text.size();
  }
  return true;
}

std::string ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string OsVersionFrom(const std::string& os_release_text, const std::string& kernel_release) {
  long numbers[3];
  if (!LeadingNumbers(OsReleaseValue(os_release_text, "VERSION_ID"), numbers) &&
      !LeadingNumbers(kernel_release, numbers)) {
    numbers[0] = numbers[1] = numbers[2] = 0;
  }
  char text[64];
  std::snprintf(text, sizeof(text), "%ld.%ld.%ld", numbers[0], numbers[1], numbers[2]);
  return text;
}

std::string OsVersion() {
  std::string os_release = ReadAll("/etc/os-release");
  if (os_release.empty())
    os_release = ReadAll("/usr/lib/os-release");
  struct utsname names;
  std::string kernel = uname(&names) == 0 ? names.release : "";
  return OsVersionFrom(os_release, kernel);
}

}  // namespace os
