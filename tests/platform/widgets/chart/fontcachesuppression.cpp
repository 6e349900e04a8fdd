// The font lookup behind the axis labels keeps a fontconfig cache for the life of the process; the
// leak check of the sanitizer build is told so.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}
