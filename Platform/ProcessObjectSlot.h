#pragma once

#include "Console.h"

#include <QString>

#include <cstdlib>
#include <memory>
#include <mutex>

// Where a process-wide object is registered. The lifetime rule of every such object (defaults,
// bundles, system information, presenter, credential store, preferences, convert table, window
// controllers): each application's start-up makes it once, on the main thread, after the
// application object, registers it here and unregisters it before the application object is
// destroyed. `get()` answers the registered object and never makes one: asking before start-up
// registered it is a fault of the program, reported and ended at once, so no object is ever built
// on whatever thread asks first.
//
// Objects are held shared: whoever keeps one beyond a call keeps the shared pointer, so that a
// replacement (tests replace defaults, stores and bundles) never leaves a dangling reference. The
// slot itself may be read from any thread; replacing happens on the main thread while no worker
// uses the object.
template <typename T>
class ProcessObjectSlot {
public:
    explicit ProcessObjectSlot(const char *what) : what_(what) {}

    T &get() const
    {
        std::lock_guard lock(mutex_);
        if (!object_) {
            Console::line(QStringLiteral("### no %1 registered at start-up").arg(QLatin1String(what_)));
            std::abort();
        }
        return *object_;
    }
    std::shared_ptr<T> shared() const
    {
        std::lock_guard lock(mutex_);
        return object_;
    }
    bool isRegistered() const { return bool(shared()); }
    // Registers the object (nullptr: none) and answers the one it replaces.
    std::shared_ptr<T> exchange(std::shared_ptr<T> object)
    {
        std::lock_guard lock(mutex_);
        std::swap(object_, object);
        return object;
    }

private:
    const char *what_;
    mutable std::mutex mutex_;
    std::shared_ptr<T> object_;
};
