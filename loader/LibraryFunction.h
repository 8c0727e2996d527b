#pragma once

#include <initializer_list>

#include <dlfcn.h>

namespace vesperon {

// Sets function to the one of that name in a library opened with dlopen; false when it is not there.
template <typename Function>
bool FindFunction(void* library, const char* name, Function*& function) {
    function = reinterpret_cast<Function*>(dlsym(library, name));
    return function != nullptr;
}

// One name looked up in a library, and where its address goes (a function or a data object).
class LibrarySymbol {
public:
    template <typename T>
    LibrarySymbol(const char* name, T*& target) : name_(name), target_(&target), assign_(&Assign<T>) {}

    bool Find(void* library) const {
        void* address = dlsym(library, name_);
        if (!address) return false;
        assign_(target_, address);
        return true;
    }

private:
    template <typename T>
    static void Assign(void* target, void* address) {
        *static_cast<T**>(target) = reinterpret_cast<T*>(address);
    }

    const char* name_;
    void* target_;
    void (*assign_)(void*, void*);
};

// Opens a library for the rest of the program's life (never unloaded: what it loads along may be
// shared) and finds every symbol; false when the library or any of the symbols is missing.
inline bool OpenLibrary(const char* name, std::initializer_list<LibrarySymbol> symbols) {
    void* library = dlopen(name, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
    if (!library) return false;
    for (const LibrarySymbol& symbol : symbols) {
        if (!symbol.Find(library)) return false;
    }
    return true;
}

}  // namespace vesperon
