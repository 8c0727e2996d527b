#pragma once

#include <dlfcn.h>

namespace vesperon {

// Sets function to the one of that name in a library opened with dlopen; false when it is not there.
template <typename Function>
bool FindFunction(void* library, const char* name, Function*& function) {
    function = reinterpret_cast<Function*>(dlsym(library, name));
    return function != nullptr;
}

}  // namespace vesperon
