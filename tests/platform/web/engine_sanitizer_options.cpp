// Sanitizer defaults of the test programs that open web pages. The web engine's own code trips
// AddressSanitizer's new/delete size check and keeps a few allocations until exit; both are
// waived for the engine's library only, in these programs only.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libQt6WebEngineCore\n"; }
