/* A library loaded with dlopen, with one small thread-local variable (general-dynamic TLS, as
   libjpeg-turbo's SIMD flags): each thread's block of it is malloc'd by glibc on first use. */
__thread unsigned int flag = ~0u;
unsigned int *Flag(void) { return &flag; }
