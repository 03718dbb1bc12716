#include "ProductApplication.h"

#include "Bundle.h"
#include "FileName.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char **environ;

namespace {

// What a start needs, made before the fork: the child of a threaded process may only make
// async-signal-safe calls, so nothing there allocates or converts.
struct StartPlan {
    QByteArray program;
    std::vector<QByteArray> arguments;
    std::vector<char *> argv;

    StartPlan(const QString &executable, const QStringList &documents) : program(FileName::toSystem(executable))
    {
        // Each path goes as the bytes of its file's name, which need not be UTF-8.
        arguments.reserve(size_t(documents.size()));
        for (const QString &document : documents)
            arguments.push_back(FileName::toSystem(document));
        argv.push_back(program.data());
        for (QByteArray &argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
    }
};

void reportError(int reportFd, int error)
{
    (void)!::write(reportFd, &error, sizeof error);
}

// In the program's own process: the input from the null device, no signal blocked, SIGPIPE at
// its default, then the program in the launcher's environment. An exec that fails reports why.
[[noreturn]] void execute(const StartPlan &plan, int nullInput, int reportFd)
{
    ::dup2(nullInput, STDIN_FILENO);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &standard, nullptr);
    ::execve(plan.program.constData(), plan.argv.data(), environ);
    reportError(reportFd, errno);
    ::_exit(127);
}

// Detached as a double fork: the middle process opens a session of its own, forks the program
// and ends at once, so the program belongs to neither the launcher's session nor its children
// (no zombie while the launcher lives on). Answers 0, or the errno of the failed step.
int startDetached(const StartPlan &plan)
{
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return errno;
    const int nullInput = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nullInput < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return error;
    }
    const pid_t middle = ::fork();
    if (middle == 0) {
        ::setsid();
        const pid_t program = ::fork();
        if (program == 0)
            execute(plan, nullInput, report[1]);
        if (program < 0)
            reportError(report[1], errno);
        ::_exit(0);
    }
    int error = middle < 0 ? errno : 0;
    ::close(report[1]);
    ::close(nullInput);
    if (middle > 0) {
        while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
        }
        // The pipe closes with the exec (or the end of the middle process): no report is a start.
        ssize_t got;
        while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
        }
        if (got != ssize_t(sizeof error))
            error = 0;
    }
    ::close(report[0]);
    return error;
}

} // namespace

Result<void> ProductApplication::openDocuments(const QStringList &documents) const
{
    const QString executable = Bundle(bundlePath_).executablePath();
    if (executable.isEmpty() || !QFileInfo(executable).isExecutable())
        return Result<void>::failure(QStringLiteral("no executable in \"%1\"").arg(bundlePath_));
    const int error = startDetached(StartPlan(executable, documents));
    if (error != 0)
        return Result<void>::failure(
            QStringLiteral("cannot start \"%1\": %2").arg(executable, QString::fromLocal8Bit(std::strerror(error))));
    return {};
}
