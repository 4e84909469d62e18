// The X font library keeps its font cache for the life of the process; under
// LeakSanitizer that shows as a leak of a system library, not of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
