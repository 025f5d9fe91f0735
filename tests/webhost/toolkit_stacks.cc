// Linked into the test programs that show pages. The toolkits allocate inside
// system libraries built without frame pointers, where the fast unwinder loses
// the frames that tell their own leaks apart. The full unwinder makes every
// allocation slower, so no other program uses it.
extern "C" const char* __asan_default_options() {
  return "fast_unwind_on_malloc=0";
}
