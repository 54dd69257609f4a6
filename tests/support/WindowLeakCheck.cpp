// Linked into the test binary that opens windows, in the sanitizer build only. The graphics
// drivers keep their blocks until they are unloaded at exit, and the leak checker then reports
// them as leaks of an unknown module; such a process checks everything but leaks.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}
