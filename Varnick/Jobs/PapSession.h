#pragma once

#include "ToolProcess.h"

#include "Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>

class HttpTransferAbort;

// One interactive session with the AppleTalk command tool: the tool started with
// "--interactive" and the printer's arguments, its standard input and output on pipes, its
// standard error on the null device. Each command (with its length line and bytes) is written in
// one go and answered by the tool's 3-byte reply, in order.
//
// An exchange writes a command and reads its reply. A command can also be posted, its reply
// taken later: a document's chunks follow one another without waiting for the tool's answer to
// each, which would cost a round trip between the processes per chunk. A command is only posted
// when it fits in the tool's input pipe beside every command not yet answered, so the write never
// waits for the tool and an abort can never cut a command in two.
//
// Replies not taken are owed: the next exchange takes them first, so commands and replies stay
// paired. An abort that ends the wait for a reply leaves it owed. A write that ends part-way
// through a command leaves the session unusable (the tool would read the rest as data); it is
// then only good for ending. Used on one thread (the job's worker); the abort may be raised from
// any.
class PapSession {
public:
    enum class Status {
        Ok,           // "OK\n"
        Refused,      // three other bytes
        Lost,         // the tool ended, broke the exchange or let the deadline pass
        Interrupted,  // the abort was raised first
    };
    struct Reply {
        Status status = Status::Lost;
        QByteArray bytes;   // what came of the reply
    };

    // Starts the tool; the failure says why it could not start.
    static Result<std::unique_ptr<PapSession>> start(const QString &toolPath, const QStringList &printerArguments);

    // Takes the replies owed, then writes the command and reads its reply.
    Reply exchange(const QByteArray &request, ToolProcess::Deadline deadline, HttpTransferAbort *abort);
    // Whether a command of this size can be posted now (see post).
    bool hasRoomFor(qsizetype requestSize) const;
    // Writes a command whose reply is taken later by takeReply; only when hasRoomFor(its size).
    // Ok when it was written; otherwise Lost or Interrupted, and the session is unusable (the
    // abort still ends a write that a tool reading less than it answered makes wait).
    Status post(const QByteArray &request, HttpTransferAbort *abort);
    // Reads the oldest reply owed.
    Reply takeReply(ToolProcess::Deadline deadline, HttpTransferAbort *abort);
    int repliesOwed() const { return int(unanswered_.size()); }
    // Whether commands can still be exchanged (no command was left written part-way).
    bool isUsable() const { return !broken_; }
    // The tool sees the end of its input: after "close" has been answered "OK\n".
    void closeInput() { process_->closeInput(); }
    // Waits for the tool to end (after closeInput); false when it still runs.
    bool waitForExit(ToolProcess::Deadline deadline, HttpTransferAbort *abort)
    {
        return process_->waitForExit(deadline, abort).has_value();
    }

    // A command line with nothing after it: "header\n".
    static QByteArray command(const char *name);
    // A command line, its length line and the bytes: "option\n52\n...".
    static QByteArray commandWithLength(const char *name, quint64 length, const QByteArray &bytes = QByteArray());

private:
    explicit PapSession(std::unique_ptr<ToolProcess> process);
    Status write(const QByteArray &request, ToolProcess::Deadline deadline, HttpTransferAbort *abort);

    std::unique_ptr<ToolProcess> process_;
    // Pages of the pipe that a command can take.
    static qsizetype pagesOf(qsizetype requestSize);

    // The tool's input pipe holds this many pages unread before a write has to wait.
    qsizetype inputPages_;
    // The pages each command written and not yet answered can take, oldest first, and their sum.
    std::deque<qsizetype> unanswered_;
    qsizetype unansweredPages_ = 0;
    bool broken_ = false;
};
