#include "platform/linux/ProcessMemory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace vesperon {

void ReturnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace vesperon
