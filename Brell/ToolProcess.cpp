/*
 * Starts a child process with posix_spawn and exchanges bytes with it through non-blocking pipes.
 * Reads and writes first try the system call and go to waitFor only when the pipe is full or
 * empty; there one poll watches both the pipe and an eventfd through which another thread's abort
 * gets in. The end of the process is collected in reap() alone, which waitForExit, kill and the
 * destructor share. A caller that sends input to a tool reading to its end must call closeInput()
 * before waiting for that end.
 */
#include "ToolProcess.h"

#include "HttpTransferAbort.h"

#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

extern char **environ;

namespace {

// Resetting the descriptor to -1 makes a second close harmless, so a number the system has since
// given to another file is not closed by mistake.
void closeDescriptor(int *fd)
{
    if (*fd >= 0)
        ::close(std::exchange(*fd, -1));
}

// Wakes the poll of a read or write when the abort is raised.
class EventWaiter : public HttpTransferAbort::Waiter {
public:
    explicit EventWaiter(int fd) : fd_(fd) {}
    void wake() override
    {
        // An eventfd takes exactly eight bytes, added to its counter; the descriptor stays
        // readable until the counter is read.
        const uint64_t one = 1;
        (void)!::write(fd_, &one, sizeof one);
    }

private:
    int fd_;
};

// A write to a pipe whose reader has gone raises SIGPIPE for the writing thread; blocked here
// for the length of the write, the signal stays pending and is taken back before it is unblocked,
// so the write just fails with EPIPE.
ssize_t writeWithoutSigpipe(int fd, const char *data, size_t size)
{
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    // A SIGPIPE that was already pending did not come from this write and must be left for whoever
    // it concerns.
    const bool alreadyPending = sigismember(&pending, SIGPIPE);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    const ssize_t written = ::write(fd, data, size);
    // The calls below can change errno, and the callers decide by it, so it is saved here and put
    // back at the end.
    const int error = errno;
    if (written < 0 && error == EPIPE && !alreadyPending) {
        // A zero timeout takes the signal if it is there and otherwise returns at once.
        const timespec now{0, 0};
        while (sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return written;
}

int remainingMilliseconds(ToolProcess::Deadline deadline)
{
    // For poll, -1 means waiting without limit. Rounding up turns 0.4 ms left into 1 ms, so poll
    // does not return before the deadline; a deadline already past gives 0, a single look without
    // waiting.
    if (!deadline)
        return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - ToolProcess::Clock::now()).count();
    return int(std::max<long long>(0, std::min<long long>(left, 60 * 60 * 1000)));
}

} // namespace

Result<std::unique_ptr<ToolProcess>> ToolProcess::start(const QString &program, const QStringList &arguments, Input input)
{
    int inputPipe[2] = {-1, -1};
    int outputPipe[2] = {-1, -1};
    std::unique_ptr<ToolProcess> process(new ToolProcess);
    process->wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (process->wake_ < 0 || ::pipe2(outputPipe, O_CLOEXEC) != 0
        || (input == Input::Pipe && ::pipe2(inputPipe, O_CLOEXEC) != 0)) {
        // The reason is read before the descriptors are closed, since close may change errno. The
        // eventfd is left to the destructor.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        for (int *fd : {&inputPipe[0], &inputPipe[1], &outputPipe[0], &outputPipe[1]})
            closeDescriptor(fd);
        return Result<std::unique_ptr<ToolProcess>>::failure(program + QStringLiteral(": ") + reason);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates made for the tool lose the close-on-exec flag, while the original pipe ends
    // keep it and vanish in the tool. Otherwise the tool would hold the writing end of its own
    // input and never see that input end.
    if (input == Input::Pipe)
        posix_spawn_file_actions_adddup2(&actions, inputPipe[0], STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outputPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The tool starts with no signal blocked, and with SIGPIPE at its default even where this
    // process ignores it: a tool whose reader has gone ends as tools do.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const QByteArray path = QFile::encodeName(program);
    // argv only points into these byte arrays, so they must stay alive and unchanged until
    // posix_spawn returns.
    std::vector<QByteArray> encoded;
    encoded.reserve(size_t(arguments.size()));
    for (const QString &argument : arguments)
        encoded.push_back(argument.toUtf8());
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(path.constData()));
    for (QByteArray &argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&process->pid_, path.constData(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The tool's ends must be closed on this side: an output end left open here would keep reads
    // from ever seeing the end, and an input end would keep writes from failing once the tool has
    // gone.
    closeDescriptor(&inputPipe[0]);
    closeDescriptor(&outputPipe[1]);
    process->input_ = inputPipe[1];
    process->output_ = outputPipe[0];
    // posix_spawn returns the error number instead of setting errno. The pid is undefined after a
    // failure, so it is reset before the destructor could signal it.
    if (spawned != 0) {
        process->pid_ = -1;
        return Result<std::unique_ptr<ToolProcess>>::failure(program + QStringLiteral(": ")
                                                             + QString::fromLocal8Bit(std::strerror(spawned)));
    }
    // Only this side's ends become non-blocking; the tool's ends are separate open files and keep
    // blocking as tools expect.
    for (const int fd : {process->input_, process->output_}) {
        if (fd >= 0)
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    return Result<std::unique_ptr<ToolProcess>>(std::move(process));
}

ToolProcess::~ToolProcess()
{
    // The pipes go first and kill() then reaps the tool, so destruction blocks until the process
    // is gone.
    closeDescriptor(&input_);
    closeDescriptor(&output_);
    kill();
    closeDescriptor(&wake_);
}

ToolProcess::Wait ToolProcess::waitFor(int fd, short events, Deadline deadline, HttpTransferAbort *abort)
{
    // The waiter is attached before the first isRaised() test, so an abort raised in between still
    // makes the eventfd readable. Being declared later, the watch is destroyed first and detaches
    // the waiter while it still exists.
    EventWaiter waiter(wake_);
    struct Watch {
        HttpTransferAbort *abort;
        EventWaiter *waiter;
        Watch(HttpTransferAbort *a, EventWaiter *w) : abort(a), waiter(w) { if (abort) abort->attach(waiter); }
        ~Watch() { if (abort) abort->detach(waiter); }
    } watch(abort, &waiter);
    for (;;) {
        if (abort && abort->isRaised())
            return Wait::Aborted;
        pollfd watched[2] = {{fd, events, 0}, {wake_, POLLIN, 0}};
        const int ready = ::poll(watched, 2, remainingMilliseconds(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return Wait::Failed;
        // A wake may be left over from an earlier wait, so it is only drained here; the isRaised()
        // test at the top of the loop decides.
        if (watched[1].revents & POLLIN) {
            uint64_t count = 0;
            (void)!::read(wake_, &count, sizeof count);
            continue;
        }
        if (ready == 0)
            return Wait::TimedOut;
        // Hang-ups and errors on the pipe count as ready too; the caller's next read or write
        // finds out which it is.
        return Wait::Ready;
    }
}

ToolProcess::Outcome ToolProcess::outcomeOf(Wait wait)
{
    switch (wait) {
    case Wait::TimedOut:
        return Outcome::TimedOut;
    case Wait::Aborted:
        return Outcome::Aborted;
    case Wait::Ready:
    case Wait::Failed:
        break;
    }
    return Outcome::Failed;
}

ToolProcess::Outcome ToolProcess::write(const QByteArray &bytes, Deadline deadline, HttpTransferAbort *abort)
{
    if (input_ < 0)
        return Outcome::Ended;
    const char *data = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t written = writeWithoutSigpipe(input_, data, left);
        // A pipe may take only part: if 65536 of 100000 bytes go in, the loop goes on with the
        // remaining 34464. Deadline and abort are consulted only once the pipe is full.
        if (written > 0) {
            data += written;
            left -= size_t(written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno == EPIPE)
            return Outcome::Ended;
        if (written < 0 && errno != EAGAIN)
            return Outcome::Failed;
        const Wait wait = waitFor(input_, POLLOUT, deadline, abort);
        if (wait != Wait::Ready)
            return outcomeOf(wait);
    }
    return Outcome::Done;
}

ToolProcess::Outcome ToolProcess::readSome(char *buffer, qsizetype size, qsizetype *got, Deadline deadline,
                                           HttpTransferAbort *abort)
{
    for (;;) {
        // The size must be above zero, because a read of 0 bytes would look like the end of the
        // output.
        const ssize_t read = ::read(output_, buffer, size_t(size));
        if (read > 0) {
            *got = qsizetype(read);
            return Outcome::Done;
        }
        if (read == 0)
            return Outcome::Ended;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return Outcome::Failed;
        const Wait wait = waitFor(output_, POLLIN, deadline, abort);
        if (wait != Wait::Ready)
            return outcomeOf(wait);
    }
}

ToolProcess::Outcome ToolProcess::readExactly(char *buffer, qsizetype size, qsizetype *got, Deadline deadline,
                                              HttpTransferAbort *abort)
{
    *got = 0;
    // If 10 bytes are wanted and the tool closes after 6, the result is Ended with *got at 6.
    while (*got < size) {
        qsizetype read = 0;
        const Outcome outcome = readSome(buffer + *got, size - *got, &read, deadline, abort);
        if (outcome != Outcome::Done)
            return outcome;
        *got += read;
    }
    return Outcome::Done;
}

ToolProcess::Outcome ToolProcess::readToEnd(QByteArray *output, qsizetype limit, Deadline deadline, HttpTransferAbort *abort)
{
    char chunk[65536];
    for (;;) {
        qsizetype read = 0;
        const Outcome outcome = readSome(chunk, sizeof chunk, &read, deadline, abort);
        // The normal way out is Ended; this method never returns Done.
        if (outcome != Outcome::Done)
            return outcome;
        // Bytes already in *output count towards the limit. The chunk that would exceed it is
        // discarded, while the earlier ones stay.
        if (output->size() + read > limit)
            return Outcome::TooLarge;
        output->append(chunk, read);
    }
}

void ToolProcess::closeInput()
{
    closeDescriptor(&input_);
}

qsizetype ToolProcess::widenInput(qsizetype wanted)
{
    if (input_ < 0)
        return 0;
    if (::fcntl(input_, F_GETPIPE_SZ) < wanted)
        ::fcntl(input_, F_SETPIPE_SZ, int(wanted));
    // The size is asked for again because the kernel may round the request up or refuse it.
    const int capacity = ::fcntl(input_, F_GETPIPE_SZ);
    return capacity < 0 ? 0 : qsizetype(capacity);
}

std::optional<int> ToolProcess::waitForExit(Deadline deadline, HttpTransferAbort *abort)
{
    // A tool that has closed its output exits at once, as a rule: a short poll serves, and needs
    // no descriptor of the process.
    auto pause = std::chrono::microseconds(100);
    for (;;) {
        // Looking for the exit before the deadline means that a tool already finished yields its
        // status even when the time is up.
        reap(WNOHANG);
        if (reaped_)
            return exitStatus_;
        if ((abort && abort->isRaised()) || (deadline && Clock::now() >= *deadline))
            return std::nullopt;
        std::this_thread::sleep_for(pause);
        // The pauses grow from 100 microseconds by doubling, up to 12.8 ms and then 20 ms, so an
        // abort is noticed after about 20 ms at the latest.
        pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(20));
    }
}

void ToolProcess::kill()
{
    if (pid_ < 0 || reaped_)
        return;
    // A tool that has already ended keeps its real exit status this way. Until it is reaped its
    // pid cannot be reused, so the signal below cannot hit another process.
    reap(WNOHANG);
    if (reaped_)
        return;
    ::kill(pid_, SIGKILL);
    reap(0);
}

void ToolProcess::reap(int options)
{
    if (pid_ < 0 || reaped_)
        return;
    int status = 0;
    pid_t done = -1;
    do
        done = ::waitpid(pid_, &status, options);
    while (done < 0 && errno == EINTR);
    // With WNOHANG, 0 means the tool is still running, and nothing is recorded.
    if (done == 0)
        return;
    // A failing waitpid also counts as reaped, with status -1; otherwise waitForExit without a
    // deadline could loop forever.
    reaped_ = true;
    // A tool ended by a signal has no exit status of its own: it counts as a failed run.
    exitStatus_ = done == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
