/* LeakSanitizer's tracer crash at exit with GCC 12's runtime and glibc >= 2.25, outside the program.
   The runtime's __tls_get_addr interceptor takes a dynamic TLS block that starts 16 bytes into a
   page for one laid out by glibc 2.19 to 2.24: it reads the 16 bytes before the block as that
   layout's {start, size} header (here AddressSanitizer's own chunk header) and records that range,
   which the leak check scans at exit, and faults ("Tracer caught signal 11"). Where the block lands
   is chance; this program shifts the heap one small chunk at a time, each try in a new thread (the
   interceptor records a thread's first use only), until a block lands there, and keeps that thread
   alive until the exit.
     dtls <library>          exit code 0, unless the leak check fails
     dtls <library> leak     the same with a real leak of 100 bytes */
#include <dlfcn.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static unsigned int *(*flag)(void);
static pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t told = PTHREAD_COND_INITIALIZER;
static int answer = -1;    /* 1: this try's block starts 16 bytes into a page */
static void *shifts[256];  /* reachable: not leaks */
static char *lost;

static void *Try(void *arg) {
    const int shift = (int)(intptr_t)arg;
    for (int i = 0; i < shift; ++i) shifts[i] = malloc(4);
    const uintptr_t block = (uintptr_t)flag(); /* this thread's first use */
    pthread_mutex_lock(&mutex);
    answer = block % 4096 == 16;
    if (answer) fprintf(stderr, "dynamic TLS block at %p: its thread is kept until the exit\n", (void *)block);
    pthread_cond_signal(&told);
    pthread_mutex_unlock(&mutex);
    if (answer) pause();
    return NULL;
}

int main(int argc, char **argv) {
    if (argc < 2) return 2;
    void *library = dlopen(argv[1], RTLD_NOW);
    if (!library) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        return 2;
    }
    flag = (unsigned int *(*)(void))dlsym(library, "Flag");
    for (int attempt = 0; attempt < 4096; ++attempt) {
        pthread_t thread;
        pthread_mutex_lock(&mutex);
        answer = -1;
        pthread_create(&thread, NULL, Try, (void *)(intptr_t)(attempt % 256));
        while (answer < 0) pthread_cond_wait(&told, &mutex);
        const int found = answer;
        pthread_mutex_unlock(&mutex);
        if (found) {
            if (argc > 2 && strcmp(argv[2], "leak") == 0) {
                lost = malloc(100);
                strcpy(lost, "leaked");
                lost = NULL;
            }
            return 0;
        }
        pthread_join(thread, NULL);
    }
    fprintf(stderr, "no block 16 bytes into a page in 4096 tries\n");
    return 2;
}
