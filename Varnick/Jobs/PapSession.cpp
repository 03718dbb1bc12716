#include "PapSession.h"

#include <unistd.h>

namespace {

constexpr qsizetype replySize = 3;
// Room for 32 chunks in flight: enough for the tool never to wait for the next, few enough that a
// cancel takes the replies owed quickly even from a slow printer.
constexpr qsizetype wantedInputPipe = 256 * 1024;

qsizetype pageSize()
{
    static const qsizetype size = qsizetype(::sysconf(_SC_PAGESIZE));
    return size;
}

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

PapSession::PapSession(std::unique_ptr<ToolProcess> process)
    : process_(std::move(process)), inputPages_(process_->widenInput(wantedInputPipe) / pageSize())
{
}

PapSession::Reply PapSession::exchange(const QByteArray &request, ToolProcess::Deadline deadline, HttpTransferAbort *abort)
{
    if (broken_)
        return {};
    while (!unanswered_.empty()) {
        const Reply owed = takeReply(deadline, abort);
        if (owed.status == Status::Interrupted || owed.status == Status::Lost)
            return owed;
    }
    const Status written = write(request, deadline, abort);
    if (written != Status::Ok)
        return {written, {}};
    return takeReply(deadline, abort);
}

qsizetype PapSession::pagesOf(qsizetype requestSize)
{
    // A pipe keeps what is written in pages and frees a page once all of it is read. A write
    // fills whole pages, save that a part shorter than a page can go into the last page written:
    // it never takes more pages than its size rounded up.
    return (requestSize + pageSize() - 1) / pageSize();
}

bool PapSession::hasRoomFor(qsizetype requestSize) const
{
    return unansweredPages_ + pagesOf(requestSize) <= inputPages_;
}

PapSession::Status PapSession::post(const QByteArray &request, HttpTransferAbort *abort)
{
    if (broken_)
        return Status::Lost;
    Q_ASSERT(hasRoomFor(request.size()));
    return write(request, {}, abort);
}

PapSession::Status PapSession::write(const QByteArray &request, ToolProcess::Deadline deadline, HttpTransferAbort *abort)
{
    const ToolProcess::Outcome written = process_->write(request, deadline, abort);
    if (written != ToolProcess::Outcome::Done) {
        broken_ = true;
        return statusOf(written);
    }
    unanswered_.push_back(pagesOf(request.size()));
    unansweredPages_ += unanswered_.back();
    return Status::Ok;
}

PapSession::Reply PapSession::takeReply(ToolProcess::Deadline deadline, HttpTransferAbort *abort)
{
    Reply reply;
    if (broken_ || unanswered_.empty())
        return reply;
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
    unansweredPages_ -= unanswered_.front();
    unanswered_.pop_front();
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
