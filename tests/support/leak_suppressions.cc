// Linked into every test program. The toolkits' own process-lifetime
// allocations (font cache, bus connection, accessibility bridge, the script
// engine's garbage-collected heap, which lives to the end of the process) are
// not leaks of this code; they are told apart by the libraries on their
// stacks. What a library's initialiser allocates (the media player's plugins
// run one when they load) lives as long as the process too.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n"
         "leak:libjavascriptcoregtk-4.1.so\n"
         "leak:libwebkit2gtk-4.1.so\n"
         "leak:libatk-bridge-2.0.so\n"
         "leak:_dl_init\n";
}
