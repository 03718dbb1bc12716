#pragma once

#include "PlatformExport.h"

#include <functional>

// Runs work on the main (GUI) thread. From the main thread it runs at once; from another thread
// the caller waits until it has run.
class PLATFORM_EXPORT MainThread {
public:
    static bool isCurrent();
    static void invokeAndWait(const std::function<void()> &work);
    static void invokeLater(std::function<void()> work);
};
