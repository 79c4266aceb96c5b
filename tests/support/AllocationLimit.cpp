// Linked into every test program: under AddressSanitizer any allocation beyond 256 MiB
// aborts, so input that promises more records than it holds can not make a reader
// allocate first and fail later unnoticed.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=256"; }
#endif
