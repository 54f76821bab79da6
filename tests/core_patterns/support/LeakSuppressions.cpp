// SDL keeps each thread's error text (its thread-local table, the error record
// and the string, all made inside SDL_SetError) and frees it only for threads
// SDL created: a picture that fails to decode on the worker pool leaves one
// small set behind per worker. Only leaks made inside SDL_SetError are let
// through; every other leak through SDL is still reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:SDL_SetError\n";
}

// SDL is built without frame pointers, so the fast unwinder stops inside it and
// a stack never reaches SDL_SetError; the full unwinder sees through.
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
