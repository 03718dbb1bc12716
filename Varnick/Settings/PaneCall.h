#pragma once

#include "Console.h"

#include <QString>

#include <exception>
#include <utility>

// Every call into a pane's own code goes through here: a pane may throw anything (not only a
// std::exception), and what it throws must not reach the host's loops, which go on with the
// other panes and finish what they were doing.
namespace PaneCall {

// Runs CALL; answers false when it threw, after writing FAILURELINE (with the exception's text
// when it has one) on the console.
template <typename Call>
bool guarded(const QString &failureLine, Call &&call)
{
    try {
        std::forward<Call>(call)();
        return true;
    } catch (const std::exception &e) {
        Console::line(failureLine + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    } catch (...) {
        Console::line(failureLine);
    }
    return false;
}

}
