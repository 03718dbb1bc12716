#include "PapSession.h"

namespace {

constexpr qsizetype replySize = 3;

// A tool that does not answer within the deadline counts as gone.
PapSession::Status statusOf(ToolProcess::Outcome outcome)
{
    return outcome == ToolProcess::Outcome::Aborted ? PapSession::Status::Interrupted : PapSession::Status::Lost;
}

} // namespace

Result<std::unique_ptr<PapSession>> PapSession::start(const QString &toolPath, const QStringList &printerArguments)
{
    Result<std::unique_ptr<ToolProcess>> process =
        ToolProcess::start(toolPath, QStringList{QStringLiteral("--interactive")} + printerArguments, ToolProcess::Input::Pipe);
    if (!process)
        return Result<std::unique_ptr<PapSession>>::failure(process.error());
    return Result<std::unique_ptr<PapSession>>(std::unique_ptr<PapSession>(new PapSession(std::move(process).value())));
}

PapSession::Reply PapSession::exchange(const QByteArray &request, ToolProcess::Deadline deadline, HttpTransferAbort *abort)
{
    if (broken_)
        return {};
    if (replyOwed_) {
        const Reply owed = readReply(deadline, abort);
        if (owed.status == Status::Interrupted || owed.status == Status::Lost)
            return owed;
    }
    const ToolProcess::Outcome written = process_->write(request, deadline, abort);
    if (written != ToolProcess::Outcome::Done) {
        broken_ = true;
        return {statusOf(written), {}};
    }
    replyOwed_ = true;
    return readReply(deadline, abort);
}

PapSession::Reply PapSession::readReply(ToolProcess::Deadline deadline, HttpTransferAbort *abort)
{
    Reply reply;
    reply.bytes.resize(replySize);
    qsizetype got = 0;
    const ToolProcess::Outcome read = process_->readExactly(reply.bytes.data(), replySize, &got, deadline, abort);
    if (read != ToolProcess::Outcome::Done) {
        reply.bytes.truncate(got);
        reply.status = statusOf(read);
        // A tool that has gone, or part of a reply before the wait ended (its rest could not be
        // told from the next reply), leaves nothing to exchange with.
        if (reply.status == Status::Lost || got > 0)
            broken_ = true;
        return reply;
    }
    replyOwed_ = false;
    reply.status = reply.bytes == "OK\n" ? Status::Ok : Status::Refused;
    return reply;
}

QByteArray PapSession::command(const char *name)
{
    return QByteArray(name) + '\n';
}

QByteArray PapSession::commandWithLength(const char *name, quint64 length, const QByteArray &bytes)
{
    return command(name) + QByteArray::number(length) + '\n' + bytes;
}
