// The script engine is not built with ThreadSanitizer: its allocator and
// locks synchronise in ways the checker cannot see, so races reported inside
// it are its own and not the relay's.
extern "C" const char* __tsan_default_suppressions() {
  return "race:libjavascriptcoregtk-4.1.so\n";
}
