/*
 * Carries a termination signal from the handler, where hardly any call is allowed, to the event
 * loop, where the quit path can run as ordinary code. If the socket pair cannot be made, no
 * handler is installed and the signals keep the action they had.
 */
#include "QuitOnSignal.h"

#include "Console.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler writes to the first and the notifier watches the second. They are at file scope
// because a handler receives just the signal number.
int signalSockets[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
}

void handle(int number, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(number, &action, nullptr);
}

} // namespace

QuitOnSignal::QuitOnSignal(std::function<void()> quitPath)
    : quitPath_(quitPath ? std::move(quitPath) : [] { QCoreApplication::quit(); })
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0) {
        Console::line(QStringLiteral("### termination signals end the application at once (no socket pair)"));
        return;
    }
    notifier_ = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitOnSignal::quit);
    handle(SIGTERM, onSignal);
    handle(SIGINT, onSignal);
}

QuitOnSignal::~QuitOnSignal()
{
    if (!notifier_)
        return;
    // The handlers go before the sockets are closed, or a late signal would write to a closed or
    // reused descriptor.
    handle(SIGTERM, SIG_DFL);
    handle(SIGINT, SIG_DFL);
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
}

void QuitOnSignal::quit()
{
    char byte = 0;
    [[maybe_unused]] const ssize_t read = ::read(signalSockets[1], &byte, 1);
    quitPath_();
}
