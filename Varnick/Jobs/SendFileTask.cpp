/*
 * Drives one print job as a chain of numbered phases: each call of doCalculationStep runs the
 * current phase in runStep, which sets the next phase and the wait before it. Phases 2 and 3 may
 * alternate for a long time while the printer is busy or refuses; phase 7 repeats once per chunk.
 * A failure is thrown as a Failure and caught in failJob; it and doCancel both jump to phase 9, so
 * every job ends through _jobEnd and endJob. _papTask is set exactly while a session may need
 * closing, and _abort cuts short the waits on the tool.
 */
#include "SendFileTask.h"

#include "JobTaskReport.h"
#include "TaskController.h"
#include "taskInfo.h"

#include "DestinationInfo.h"
#include "HttpTransferAbort.h"
#include "RLLocalizedString.h"
#include "StringUtil.h"
#include "VarnickHttpCmdExtensionMethods.h"

#include "Console.h"
#include "Failure.h"

#include <utility>

namespace {

JobTaskReport progressReport("strSentBytesSuffix", SendFileTask::captionInterval);

// The title is localized here, while the message is passed on as its key.
[[noreturn]] void raiseAppleTalkError(const char *messageKey)
{
    throw Failure(RLLocalizedString(QStringLiteral("AppleTalk Error")), QString::fromLatin1(messageKey));
}

// The whole reply must match, final line break included. Any other text, such as "status: busy\n",
// counts as busy and is asked for again later.
bool isIdle(const QString &status)
{
    return status == QLatin1String("status: idle\n") || status == QLatin1String("status: Idle\n");
}

// Computed anew for each command, so the limits add up: _cancelJob may wait 2 s for "cancel", 2 s
// for "close" and 2 s more for the tool to exit.
ToolProcess::Deadline cancelDeadline()
{
    return ToolProcess::Clock::now() + SendFileTask::cancelLimit;
}

} // namespace

// Members are initialised in the order of their declaration, and _delay is declared before
// delays_. It must therefore take its value from the parameter; reading delays_.step here would
// read a member not yet set.
SendFileTask::SendFileTask(TaskController *parent, int tag, Delays delays, AppleTalkCommandWrapper tool)
    : TaskObject(parent, tag), _delay(delays.step), delays_(delays), tool_(std::move(tool)),
      _abort(std::make_shared<HttpTransferAbort>())
{
}

SendFileTask::~SendFileTask() = default;

TaskObject::Factory SendFileTask::factory()
{
    return factory(Delays{});
}

TaskObject::Factory SendFileTask::factory(Delays delays)
{
    return factory(delays, AppleTalkCommandWrapper::forApplication());
}

TaskObject::Factory SendFileTask::factory(Delays delays, AppleTalkCommandWrapper tool)
{
    // The closure holds its own copy of the delays and the tool, so it can outlive the caller and
    // make any number of tasks.
    return [delays, tool = std::move(tool)](TaskController *parent, int tag) {
        return std::unique_ptr<TaskObject>(std::make_unique<SendFileTask>(parent, tag, delays, tool));
    };
}

void SendFileTask::interruptWork()
{
    _abort->interrupt();
}

void SendFileTask::abandonWork()
{
    _abort->close();
}

bool SendFileTask::isInterrupted() const
{
    return _abort->isRaised();
}

// Must come before the first step: runStep reads _jobInfo without testing it.
void SendFileTask::doSetJob(std::shared_ptr<const taskInfo> job)
{
    _jobInfo = std::move(job);
}

void SendFileTask::doCancel()
{
    _isCanceled = true;
    // The interrupt that preceded this cancel has ended its wait; the cancel's own commands are
    // to go out.
    _abort->clearInterrupt();
    // Whenever a session is open (from the connection until "close" is answered), the printer
    // drops what it received.
    if (_papTask) {
        // _cancelJob already closes the session. The second close does nothing then, as _papTask
        // is null; it is a further attempt only if the first one was refused or interrupted.
        _cancelJob();
        _closePAP(cancelDeadline());
    }
    // From phase 9 on the job is already ending, and going back would run _jobEnd twice.
    if (_phase < 9) {
        _phase = 9;
        _delay = delays_.step;
    }
}

void SendFileTask::doCalculationStep()
{
    // The flag is true for phases 1 to 8, the work between the announcement and the job's end.
    JobTaskReport::takeInterruptibleStep([this] { return isInterrupted(); }, _phase >= 1 && _phase <= 8,
                                         [this] { runStep(); }, [this](const Failure &failure) { failJob(failure); });
}

void SendFileTask::failJob(const Failure &failure)
{
    JobTaskReport::reportFailure(*parent(), failure);
    // A session still open is told to drop the job, briefly: the alert is already up.
    if (_papTask && _papTask->isUsable()) {
        _cancelJob();
        _closePAP(cancelDeadline());
    }
    // Also drops a session that was no longer usable or did not close, so _jobEnd finds none.
    endSession();
    if (_phase < 9) {
        _phase = 9;
        _delay = delays_.step;
    }
}

void SendFileTask::runStep()
{
    TaskController *controller = parent();
    switch (_phase) {
    case 0:
        JobTaskReport::announceJob(*this, *controller, _jobInfo->srcFilePath(), initialMaximum);
        _phase = 1;
        break;
    case 1:
        _jobStart();
        _phase = 2;
        break;
    case 2:
        if (_examinePAPStataus()) {
            _phase = 3;
            _delay = delays_.step;
        } else {
            // The phase stays 2, so the status is asked for again after 5 s by default. A busy
            // printer uses up no connection attempt and can be waited for without limit.
            _delay = delays_.busyRecheck;
        }
        break;
    case 3:
        // Tested before connecting: after the 200th refusal the count is 0, the status is awaited
        // once more, and the job fails here without another attempt.
        if (_connectionRetryCount <= 0)
            raiseAppleTalkError("msgCouldNotConnectToPrinter");
        if (_connectPAP()) {
            _phase = 4;
            _delay = delays_.step;
        } else {
            --_connectionRetryCount;
            // Back to the status check, not straight to another connect: the printer may have
            // become busy with another job meanwhile.
            _phase = 2;
            _delay = delays_.afterRefusedConnection;
        }
        break;
    case 4:
        JobTaskReport::showTransferProgress(*controller, true);
        _sendHeader();
        _phase = 5;
        break;
    case 5:
        _sendPrintOption();
        _phase = 6;
        break;
    case 6:
        _sendRawDataTag();
        _setStatusCaption("strSendRawData");
        _phase = 7;
        break;
    case 7:
        // Chunks follow without a pause; with the default 0.2 s between them, a document of 1 MB
        // (256 chunks) would wait about 51 s in total. Phase 8 restores the normal delay.
        _delay = 0;
        if (_sendRawData())
            _phase = 8;
        break;
    case 8:
        JobTaskReport::showTransferProgress(*controller, false);
        _sendLastTag();
        _phase = 9;
        _delay = delays_.step;
        break;
    case 9:
        _jobEnd();
        _phase = 10;
        _delay = delays_.step;
        break;
    default:
        JobTaskReport::endJob(*this, *controller, _isCanceled);
        break;
    }
}

void SendFileTask::_setStatusCaption(const char *key)
{
    JobTaskReport::setStatusCaption(*parent(), QString::fromLatin1(key));
}

void SendFileTask::_jobStart()
{
    _setStatusCaption("strJobStart");
    // Opened before the printer is contacted and kept open until _jobEnd, so the length and all
    // chunks come from the same open file.
    JobTaskReport::openDocument(_srcFile, _jobInfo->srcFilePath());
    parent()->setCaption(fillPlaceholders(RLLocalizedString(QStringLiteral("strProgressWinTitleSuffix")),
                                          {_jobInfo->destination().nbpObject()}),
                         TaskController::CaptionTitle);
}

bool SendFileTask::_examinePAPStataus()
{
    _setStatusCaption("strExaminePAPStataus");
    const std::optional<QString> status = tool_.papStatus(_jobInfo->destination(), _abort.get());
    // No status at all is treated like a busy printer, but the caption is left as it is.
    if (!status)
        return false;
    if (!isIdle(*status)) {
        _setStatusCaption("strPrinterIsBusy");
        return false;
    }
    return true;
}

bool SendFileTask::_connectPAP()
{
    _setStatusCaption("strConnectPAP");
    // A session whose "connect" failed is ended before the next attempt, so that the attempts
    // never leave tools behind.
    endSession();
    Result<std::unique_ptr<PapSession>> started =
        PapSession::start(tool_.toolPath(), AppleTalkCommandWrapper::printerArguments(_jobInfo->destination()));
    if (!started) {
        Console::line(QStringLiteral("##### Exception: ") + started.error());
        return false;
    }
    _papTask = std::move(started).value();
    const PapSession::Reply reply = _papTask->exchange(PapSession::command("connect"), {}, _abort.get());
    // A lost session is only a failed attempt here, unlike in exchangeOrFail, where it fails the
    // job.
    if (reply.status != PapSession::Status::Ok) {
        endSession();
        return false;
    }
    return true;
}

PapSession::Reply SendFileTask::exchangeOrFail(const QByteArray &request)
{
    const PapSession::Reply reply = _papTask->exchange(request, {}, _abort.get());
    // Refused and Interrupted are left to the caller. requireOk raises only on Refused, so an
    // interrupted step returns quietly and the cancel can follow.
    if (reply.status == PapSession::Status::Lost)
        raiseAppleTalkError("msgAppleTalkSessionLost");
    return reply;
}

void SendFileTask::requireOk(const QByteArray &request, const char *refusedKey)
{
    const PapSession::Reply reply = exchangeOrFail(request);
    // A refused step fails the job: a job that never reached the printer is not passed off as
    // printed.
    if (reply.status == PapSession::Status::Refused)
        raiseAppleTalkError(refusedKey);
}

void SendFileTask::_sendHeader()
{
    _setStatusCaption("strSendHeader");
    requireOk(PapSession::command("header"), "msgPrinterRefusedHeader");
}

void SendFileTask::_sendPrintOption()
{
    _setStatusCaption("strSendPrintOption");
    const QByteArray ticket = _jobInfo->buildPrintOptionChars(QStringLiteral("\t\t"), QString(),
                                                              VarnickHttpCmdExtensionMethods::serverEncoding());
    // The length sent is that of the encoded bytes, not of characters.
    requireOk(PapSession::commandWithLength("option", quint64(ticket.size()), ticket), "msgPrinterRefusedOption");
}

void SendFileTask::_sendRawDataTag()
{
    _setStatusCaption("strSendRawDataTag");
    // The length announced here is the one _sendSegment holds the document to.
    _fileLength = quint64(_srcFile.size());
    setCurProgress(0, true);
    // The maximum lies 1% above the length, so the bar is not full when the last byte is sent:
    // 100000 bytes give 101000. An empty document gets 1 instead of a maximum of 0.
    setMaxProgress(_fileLength == 0 ? 1 : double(_fileLength) * 1.01);
    requireOk(PapSession::commandWithLength("rawtag", _fileLength), "msgPrinterRefusedRawTag");
}

bool SendFileTask::_sendRawData()
{
    const bool last = _sendSegment();
    // _sent counts bytes handed to the tool, including chunks whose replies are still owed.
    progressReport.reportProgress(*this, *parent(), _sent, _fileLength, last);
    // A refusal is noted when its reply is taken, but fails the job only here, once no replies are
    // owed. The throw keeps "lasttag" from being sent, and failJob cancels the session.
    if (last && _chunkRefused)
        raiseAppleTalkError("msgPrinterRefusedData");
    return last;
}

bool SendFileTask::_sendSegment()
{
    const qint64 wanted = qint64(std::min<quint64>(chunkSize, _fileLength - _sent));
    // Only a short chunk is the last. 10000 bytes go as 4096, 4096 and 1808; 8192 bytes go as
    // 4096, 4096 and an empty chunk, and an empty document as one empty chunk.
    const bool last = wanted < chunkSize;
    const QByteArray chunk = _srcFile.read(wanted);
    // Exactly the size announced goes out: a document that ends early, or that has grown by the
    // last chunk, is not sent as if it were the one measured.
    if (chunk.size() != wanted || (last && quint64(_srcFile.size()) != _fileLength))
        throw Failure(RLLocalizedString(QStringLiteral("File Error")),
                      fillPlaceholders(RLLocalizedString(QStringLiteral("fmtDocumentChangedWhileSending")),
                                       {_jobInfo->srcFilePath()}));
    const QByteArray request = PapSession::commandWithLength("rawdata", quint64(wanted), chunk);
    // The chunks follow one another while the tool answers those before them; the answers are
    // taken as the pipe to the tool fills, and all of them after the last chunk.
    while (!_papTask->hasRoomFor(request.size())) {
        // An interrupted wait leaves this chunk unsent and uncounted, and returning false keeps
        // the task in phase 7 until the cancel moves it on.
        if (!takeChunkReply())
            return false;
    }
    const PapSession::Status posted = _papTask->post(request, _abort.get());
    if (posted == PapSession::Status::Lost)
        raiseAppleTalkError("msgAppleTalkSessionLost");
    if (posted == PapSession::Status::Interrupted)
        return false;
    _sent += quint64(wanted);
    // Each reply must be taken before "lasttag" goes out, or that command would be given a chunk's
    // reply as its own.
    while (last && _papTask->repliesOwed() > 0) {
        if (!takeChunkReply())
            return false;
    }
    return last;
}

bool SendFileTask::takeChunkReply()
{
    const PapSession::Reply reply = _papTask->takeReply({}, _abort.get());
    switch (reply.status) {
    case PapSession::Status::Ok:
        break;
    case PapSession::Status::Refused:
        Console::line(QStringLiteral("##### Error %1 while sending segment").arg(QString::fromLatin1(reply.bytes)));
        _chunkRefused = true;
        break;
    case PapSession::Status::Lost:
        raiseAppleTalkError("msgAppleTalkSessionLost");
    case PapSession::Status::Interrupted:
        return false;
    }
    return true;
}

void SendFileTask::_sendLastTag()
{
    _setStatusCaption("strAttemptQuitJob");
    // The reply says nothing the task acts on, but one cut short says the tool has gone.
    exchangeOrFail(PapSession::command("lasttag"));
    // An interrupted close also returns 1, but raises nothing: the session stays set, so that
    // doCancel can still drop the job.
    const int failures = _closePAP({});
    if (failures != 0 && !isInterrupted())
        raiseAppleTalkError(_papTask ? "msgPrinterRefusedClose" : "msgAppleTalkSessionLost");
}

int SendFileTask::_closePAP(ToolProcess::Deadline deadline)
{
    if (!_papTask)
        return 0;
    const PapSession::Reply reply = _papTask->exchange(PapSession::command("close"), deadline, _abort.get());
    switch (reply.status) {
    case PapSession::Status::Ok:
        // The tool ends its session once its input ends; it is given a moment for that.
        _papTask->closeInput();
        _papTask->waitForExit(ToolProcess::Clock::now() + cancelLimit, _abort.get());
        endSession();
        return 0;
    case PapSession::Status::Refused:
        return 1;
    case PapSession::Status::Lost:
        endSession();
        return 1;
    case PapSession::Status::Interrupted:
        break;
    }
    return 1;
}

bool SendFileTask::_cancelJob()
{
    if (!_papTask)
        return true;
    const PapSession::Reply reply = _papTask->exchange(PapSession::command("cancel"), cancelDeadline(), _abort.get());
    const bool cancelled = reply.status == PapSession::Status::Ok;
    // The close stands first so that it runs even when "cancel" was refused; with the operands
    // swapped, && would skip it and leave the session open.
    return _closePAP(cancelDeadline()) == 0 && cancelled;
}

// Reached after success, failure and cancel alike, so the document may never have been opened and
// the session may be gone; both calls then do nothing.
void SendFileTask::_jobEnd()
{
    _setStatusCaption("strJobEnd");
    _srcFile.close();
    endSession();
}

void SendFileTask::endSession()
{
    // Kills the tool if it still runs and reaps it.
    _papTask.reset();
}
