#include "LazyLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void missing(const char *what, const char *name)
{
    std::fprintf(stderr, "### cannot load %s %s: %s\n", what, name, dlerror());
    std::abort();
}

} // namespace

void *LazyLibrary::symbol(const char *name)
{
    // Local: the library's names do not take the place of the program's entry points.
    std::call_once(opened_, [this] { handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL); });
    if (!handle_)
        missing("the library", soname_);
    void *found = dlsym(handle_, name);
    if (!found)
        missing("the function", name);
    return found;
}
