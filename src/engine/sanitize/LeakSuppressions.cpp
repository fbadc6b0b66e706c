// Linked into the programs that measure the glyph ramp (the converter in sanitizer builds, and the
// engine's and converter's tests). fontconfig keeps a few hundred bytes of its one-time
// configuration parsing unreachable for the life of the process and frees them only in FcFini,
// which a library must not call behind the back of other users of fontconfig; without this hook
// LeakSanitizer would report them and replace the program's exit status with its own. The shared
// library is known by its name; linked in from its archive (the converter), by its functions.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:^Fc\n";
}

// A run that met those leaks would otherwise end its standard error with a table of the
// suppressions used; the program's error stream is part of what scripts and tests read, so the
// table is left out.
extern "C" const char* __lsan_default_options();
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
