// Compiled into every program of the sanitizer build (VESPERON_SANITIZE); ASAN_OPTIONS still
// overrides it.
//
// intercept_tls_get_addr=0: GCC 12's runtime (as up to GCC 13 and LLVM 16) takes a thread-local
// block of a library loaded with dlopen that starts 16 bytes into a page for the layout of glibc
// 2.19 to 2.24, reads the 16 bytes before it (AddressSanitizer's own chunk header) as that block's
// start and size, and LeakSanitizer scans that range at exit: "Tracer caught signal 11" in
// ScanRangeForPointers. libjpeg-turbo (loaded while a picture is decoded) has such a block on the
// GUI thread, and where malloc puts it is chance: about one exit in three on a fresh machine.
// Without the interception the leak check still reaches those blocks, which are heap blocks the
// thread's DTV points to. tests/sanitizer/dtls.c shows the fault outside the program.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
