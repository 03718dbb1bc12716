#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>

class HttpTransferAbort;

// A command-line tool run as a child process from an argument list, never through a shell: its
// standard output on a pipe to this process, its standard input on a pipe or the null device,
// its standard error on the null device.
//
// Reads and writes block the calling thread until they are done, the tool ends, an optional
// deadline passes, or the abort given is raised from another thread. A tool that has gone makes
// a write fail; it never raises SIGPIPE in this process. Destroying the object kills the tool if
// it still runs and reaps it, so no tool outlives its owner or stays a zombie.
//
// One thread at a time uses an object.
class ToolProcess {
public:
    enum class Input { Pipe, Null };
    // How a read or write ended.
    enum class Outcome {
        Done,        // every byte asked for was read or written
        Ended,       // the tool closed its output (or its input) first
        TimedOut,    // the deadline passed
        Aborted,     // the abort was raised
        TooLarge,    // readToEnd: more output than the limit
        Failed,      // the pipe failed
    };
    using Clock = std::chrono::steady_clock;
    using Deadline = std::optional<Clock::time_point>;

    // Starts the program; the failure names the program and says why it could not start.
    static Result<std::unique_ptr<ToolProcess>> start(const QString &program, const QStringList &arguments,
                                                      Input input);
    ~ToolProcess();
    ToolProcess(const ToolProcess &) = delete;
    ToolProcess &operator=(const ToolProcess &) = delete;

    Outcome write(const QByteArray &bytes, Deadline deadline = {}, HttpTransferAbort *abort = nullptr);
    // Reads exactly `size` bytes; *got tells how many came when it ends otherwise.
    Outcome readExactly(char *buffer, qsizetype size, qsizetype *got, Deadline deadline = {},
                        HttpTransferAbort *abort = nullptr);
    // Reads until the tool closes its output; Ended when it did, with the output in *output.
    Outcome readToEnd(QByteArray *output, qsizetype limit, Deadline deadline = {}, HttpTransferAbort *abort = nullptr);
    // The tool sees the end of its input.
    void closeInput();
    // Asks for a pipe to the tool that holds this many bytes unread before a write waits (the
    // system may give less, or keep more); what it holds afterwards, 0 without a pipe.
    qsizetype widenInput(qsizetype wanted);

    // Waits for the tool to exit: its exit status, or nothing when the deadline passed or the
    // abort was raised first (the tool then still runs).
    std::optional<int> waitForExit(Deadline deadline = {}, HttpTransferAbort *abort = nullptr);
    // Kills the tool, if it still runs, and reaps it.
    void kill();
    pid_t pid() const { return pid_; }

private:
    ToolProcess() = default;
    enum class Wait { Ready, TimedOut, Aborted, Failed };
    static Outcome outcomeOf(Wait wait);
    // Reads what has come, up to `size` bytes, waiting when nothing has.
    Outcome readSome(char *buffer, qsizetype size, qsizetype *got, Deadline deadline, HttpTransferAbort *abort);
    Wait waitFor(int fd, short events, Deadline deadline, HttpTransferAbort *abort);
    void reap(int options);

    pid_t pid_ = -1;
    bool reaped_ = false;
    int exitStatus_ = -1;
    int input_ = -1;
    int output_ = -1;
    int wake_ = -1;   // an eventfd the abort wakes
};
