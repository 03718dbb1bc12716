#pragma once

#include "PlatformExport.h"

#include <functional>

// The one place where the system waits synchronously for work done on another thread (the
// server lists, a call of up to 30 s). The work runs on a worker thread of its own; the calling
// thread waits for it to end:
// - on a thread that runs a Qt event loop, in a nested loop that serves timers, sockets and
//   queued calls but no user input (keys, mouse, touch) of any window, so the user cannot act
//   on the window that asked while it waits;
// - re-entered on the same thread (a timer served by an outer wait makes a call of its own),
//   or without an application object, by blocking the thread until the work ends: the inner
//   wait never nests a second event loop.
class PLATFORM_EXPORT SynchronousWait {
public:
    // Runs `work` on a worker thread and returns once it has ended.
    static void run(std::function<void()> work);
    // Whether the calling thread is inside a wait's nested loop.
    static bool isWaiting();
};
