// fontconfig keeps a few hundred bytes of its one-time configuration parsing unreachable for the
// life of the process and frees them only in FcFini, which a library must not call behind the
// back of other users of fontconfig. LeakSanitizer reads this hook when the tests run with the
// sanitizers.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
