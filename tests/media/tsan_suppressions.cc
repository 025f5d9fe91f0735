// The script engine is not built with ThreadSanitizer: its allocator and
// locks synchronise in ways the checker cannot see, and the signals with
// which its collector stops threads change errno, so races and signal
// reports inside it are its own and not the code under test's.
extern "C" const char* __tsan_default_suppressions() {
  return "race:libjavascriptcoregtk-4.1.so\n"
         "signal:libjavascriptcoregtk-4.1.so\n";
}
