// The toolkits' own process-lifetime allocations (font cache, bus
// connection, accessibility bridge, the engine's heap) are not leaks of this
// code. They are told apart by the libraries on their stacks, which the fast
// unwinder loses inside frame-pointer-less system libraries.
extern "C" const char* __asan_default_options() {
  return "fast_unwind_on_malloc=0";
}

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n"
         "leak:libjavascriptcoregtk-4.1.so\n"
         "leak:libwebkit2gtk-4.1.so\n"
         "leak:libatk-bridge-2.0.so\n";
}
