// Built into every test program and the Debug program. System libraries keep
// process-wide caches that they never free (fontconfig's configuration,
// Pango's font maps, GLib's type system, the desktop's D-Bus connection);
// LeakSanitizer would report them at exit although nothing of ours leaks;
// glibc's setlocale keeps the split LOCPATH of a locale it loaded from there.
// Leaks through our own code still fail the test. The list is the file
// cmake/test_support/lsan_suppressions.txt (read through the default
// options where the sources are known) and, for a binary that cannot find
// the file, the built-in copy below (the same entries, kept in step).

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libpango-1.0.so\n"
         "leak:libpangoft2-1.0.so\n"
         "leak:libpangocairo-1.0.so\n"
         "leak:libcairo.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libgio-2.0.so\n"
         "leak:libdbus-1.so\n"
         "leak:libatk-1.0.so\n"
         "leak:libatk-bridge-2.0.so\n"
         "leak:libatspi.so\n"
         "leak:libgdk_pixbuf-2.0.so\n"
         "leak:libgtk-3.so\n"
         "leak:libgdk-3.so\n"
         "leak:libharfbuzz.so\n"
         "leak:libepoxy.so\n"
         "leak:libX11.so\n"
         "leak:libxkbcommon.so\n"
         "leak:__argz_add_sep\n"
         "leak:libwebkit2gtk-4.1.so\n"
         "leak:libjavascriptcoregtk-4.1.so\n"
         "leak:libsoup-3.0.so\n";
}

#ifdef VSKA_SOURCE_DIR
extern "C" const char* __lsan_default_options() {
  return "suppressions=" VSKA_SOURCE_DIR "/cmake/test_support/lsan_suppressions.txt";
}

// The undefined-behaviour checks skip what ubsan_suppressions.txt names (the
// browser engine's objects seen by a check that cannot know their types).
extern "C" const char* __ubsan_default_options() {
  return "suppressions=" VSKA_SOURCE_DIR "/cmake/test_support/ubsan_suppressions.txt";
}
#endif
