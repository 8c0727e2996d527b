#include "platform/linux/ProcessMemory.h"

#include <cstdlib>  // for __GLIBC__, which the checks below need

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace vesperon {

void ShareOneHeap() {
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 1);
#endif
}

void ReturnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace vesperon
