// SDL keeps its per-thread error text in thread-local storage that it frees
// only for threads it created; pictures decoded on the worker pool leave one
// small buffer per worker behind.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libSDL2-2.0.so\n";
}
