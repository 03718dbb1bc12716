#pragma once

#include "ToolProcess.h"

#include "Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class HttpTransferAbort;

// One interactive session with the AppleTalk command tool: the tool started with
// "--interactive" and the printer's arguments, its standard input and output on pipes, its
// standard error on the null device. Each exchange writes one command (with its length line and
// bytes) in one go and reads the tool's 3-byte reply.
//
// An exchange that an abort ends while the reply is awaited leaves that reply owed: the next
// exchange takes it first, so commands and replies stay paired. One that ends part-way through
// writing its command leaves the session unusable (the tool would read the rest as data); it is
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

    Reply exchange(const QByteArray &request, ToolProcess::Deadline deadline, HttpTransferAbort *abort);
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
    explicit PapSession(std::unique_ptr<ToolProcess> process) : process_(std::move(process)) {}
    Reply readReply(ToolProcess::Deadline deadline, HttpTransferAbort *abort);

    std::unique_ptr<ToolProcess> process_;
    bool replyOwed_ = false;
    bool broken_ = false;
};
