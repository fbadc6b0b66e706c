// Linked into the converter only in sanitizer builds. fontconfig keeps a few hundred bytes of its
// one-time configuration parsing unreachable for the life of the process; that is the library's
// affair, and without this the sanitizer build's converter would exit with LeakSanitizer's status
// instead of its own.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
