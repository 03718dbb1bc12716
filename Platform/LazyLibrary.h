#pragma once

#include "PlatformExport.h"

#include <mutex>

// A system library that only some roads of the program use (HTTP, PPD files, the server lists,
// the credential store): it is opened the first time one of its functions is called, not when
// the program starts, so that a start that shows a window loads none of it. The program links
// small entry points of its own with the library's names and declarations (from the library's
// headers), and each resolves the real function once, through function().
//
// A library or function that cannot be found ends the program with a console line, as the
// dynamic linker would have ended it at start.
class PLATFORM_EXPORT LazyLibrary {
public:
    explicit LazyLibrary(const char *soname) : soname_(soname) {}

    template <class Function>
    Function function(const char *name)
    {
        return reinterpret_cast<Function>(symbol(name));
    }

private:
    void *symbol(const char *name);

    const char *soname_;
    std::once_flag opened_;
    void *handle_ = nullptr;
};
