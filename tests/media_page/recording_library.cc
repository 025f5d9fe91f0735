// A media library that only notes what the proxy hands it, for tests that
// check the exact texts; the proxy finds its other exports missing.

#include <string>

namespace {

std::string& Calls() {
  static std::string calls;
  return calls;
}

void Note(const std::string& line) {
  Calls() += line + "\n";
}

std::string Text(const signed char* text) {
  return text ? reinterpret_cast<const char*>(text) : "(null)";
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int initCore(int core, int value, const signed char* text) {
  Note("initCore " + std::to_string(core) + " " + std::to_string(value) + " " + Text(text));
  return 0;
}

__attribute__((visibility("default"))) int setFaceConfig(const signed char* json) {
  Note("setFaceConfig " + Text(json));
  return 0;
}

// One line per call, oldest first.
__attribute__((visibility("default"))) const char* recordedMediaCalls() {
  return Calls().c_str();
}

}  // extern "C"
