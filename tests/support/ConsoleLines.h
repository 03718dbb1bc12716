#pragma once

// The console lines written, from any thread, while the object lives; they go nowhere else then.

#include "Console.h"

#include <QString>
#include <QStringList>

#include <mutex>

class ConsoleLines {
public:
    ConsoleLines()
    {
        Console::setSink([this](const QString &line) {
            std::lock_guard lock(mutex_);
            lines_ << line;
        });
    }
    ~ConsoleLines() { Console::setSink(nullptr); }
    ConsoleLines(const ConsoleLines &) = delete;
    ConsoleLines &operator=(const ConsoleLines &) = delete;

    QStringList lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    mutable std::mutex mutex_;
    QStringList lines_;
};
