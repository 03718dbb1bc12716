/*
 * Sends one print job to a server over HTTP, one phase per call of doCalculationStep: check the
 * printer, send the ticket and get a session number, send the document in segments, then send the
 * end command. Every request shares _cgiUrl, found in phase 2, and _abort, and is made under
 * _lock. handleError turns a bad reply into a Failure, which ends in failJob; that and doCancel
 * jump to phase 6, so the job always closes through _jobEnd and endJob. _sessionOpen and _endSent
 * decide whether the server is still to be told of a cancel.
 */
#include "SendFileTaskByHttp.h"

#include "JobTaskReport.h"
#include "TaskController.h"
#include "taskInfo.h"

#include "DestinationInfo.h"
#include "HttpTransferAbort.h"
#include "RLLocalizedString.h"
#include "StringUtil.h"

#include "CodePageConverter.h"
#include "Failure.h"
#include "FileName.h"
#include "SystemInfo.h"



namespace {

using Cmd = VarnickHttpCmdExtensionMethods;

JobTaskReport progressReport("strSentBytesSuffix", SendFileTaskByHttp::captionInterval);

[[noreturn]] void raiseHttpError(const char *messageKey)
{
    throw Failure(RLLocalizedString(QStringLiteral("Http Error")), QString::fromLatin1(messageKey));
}

} // namespace

SendFileTaskByHttp::SendFileTaskByHttp(TaskController *parent, int tag)
    : TaskObject(parent, tag), _abort(std::make_shared<HttpTransferAbort>())
{
}

TaskObject::Factory SendFileTaskByHttp::factory()
{
    return [](TaskController *parent, int tag) {
        return std::unique_ptr<TaskObject>(std::make_unique<SendFileTaskByHttp>(parent, tag));
    };
}

SendFileTaskByHttp::~SendFileTaskByHttp() = default;

std::optional<HttpReply> SendFileTaskByHttp::sendRequest(const QString &command, qint32 *errType)
{
    std::lock_guard lock(_lock);
    return Cmd::sendRequest(command, _cgiUrl.value_or(QUrl()), &_jobInfo->destination(), errType, exchangeControl());
}

std::optional<HttpReply> SendFileTaskByHttp::sendRequestByData(HttpBody body)
{
    std::lock_guard lock(_lock);
    // The error type stays here, so _sendSegment passes 0 to handleError, and a segment without a
    // reply is reported as a network error.
    qint32 flag = 0;
    return Cmd::sendRequestByData(std::move(body), _cgiUrl.value_or(QUrl()), &_jobInfo->destination(), &flag,
                                  exchangeControl());
}

HttpExchangeControl SendFileTaskByHttp::exchangeControl(std::optional<KWHTTPRequest::TimeLimits> limits) const
{
    return {_abort, limits};
}

bool SendFileTaskByHttp::isInterrupted() const
{
    return _abort->isRaised();
}

void SendFileTaskByHttp::interruptWork()
{
    _abort->interrupt();
}

void SendFileTaskByHttp::abandonWork()
{
    _abort->close();
}

// The checks go from the outside in: no reply, then the result code, then the start code. A
// missing Y_RESULT reads as -1 and fails; a missing Y_ISSTART also reads as -1 but passes, so
// replies that do not carry it can be checked here too. On return the reply is known to hold a
// value.
void SendFileTaskByHttp::handleError(const std::optional<HttpReply> &reply, qint32 errType)
{
    if (!reply) {
        if (errType == -1)
            throw Failure(RLLocalizedString(QStringLiteral("Time Error")), QStringLiteral("msgTimeOutError"));
        raiseHttpError("msgHttpNetworkError");
    }
    if (paramResultCode(*reply) != 0)
        raiseHttpError("msgHttpServerError");
    if (paramIsStartCode(*reply) == 0)
        raiseHttpError("msgCouldNotConnectToPrinter");
}

int SendFileTaskByHttp::paramIsStartCode(const HttpReply &reply)
{
    return replyInteger(reply, QStringLiteral("Y_ISSTART"), -1);
}

int SendFileTaskByHttp::paramResultCode(const HttpReply &reply)
{
    return replyInteger(reply, QStringLiteral("Y_RESULT"), -1);
}

int SendFileTaskByHttp::replyInteger(const HttpReply &reply, const QString &key, int defaultValue)
{
    return Cmd::replyInteger(reply, key, defaultValue);
}

void SendFileTaskByHttp::doCancel()
{
    _isCanceled = true;
    // The interrupt that preceded this cancel has ended its transfer; the cancel's own request
    // is to go out.
    _abort->clearInterrupt();
    // A session that the server may hold open (the ticket sent, segments under way, or all of
    // them sent before "VN_END") is closed on the server as well; once "VN_END" has gone out the
    // server may have taken the job, and nothing may drop it.
    if (_phase >= 3 && _phase <= 5 && !_endSent)
        _cancelJob();
    if (_phase < 6)
        _phase = 6;
}

void SendFileTaskByHttp::doSetJob(std::shared_ptr<const taskInfo> job)
{
    _jobInfo = std::move(job);
}

void SendFileTaskByHttp::doCalculationStep()
{
    // The flag is true for phases 1 to 5, from opening the document to the end command.
    JobTaskReport::takeInterruptibleStep([this] { return isInterrupted(); }, _phase >= 1 && _phase <= 5,
                                         [this] { runStep(); }, [this](const Failure &failure) { failJob(failure); });
}

void SendFileTaskByHttp::failJob(const Failure &failure)
{
    // The alert first: it is shown on the main thread while the worker goes on, so that the
    // cancel below cannot hold it back.
    JobTaskReport::reportFailure(*parent(), failure);
    // Here the session counts only once the server has confirmed it, while doCancel goes by the
    // phase, since an interrupt may have cut off the reply to the ticket.
    if (_sessionOpen && !_endSent)
        _cancelJob();
    if (_phase < 6)
        _phase = 6;
}

void SendFileTaskByHttp::runStep()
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
        _examineCanStart();
        _phase = 3;
        break;
    case 3:
        _sendPrintOption();
        JobTaskReport::showTransferProgress(*controller, true);
        _phase = 4;
        break;
    case 4:
        // Each call sends one segment, so a cancel can be taken between two of them.
        if (_sendRawData())
            _phase = 5;
        break;
    case 5:
        JobTaskReport::showTransferProgress(*controller, false);
        _sendEndCmd();
        _phase = 6;
        break;
    case 6:
        _jobEnd();
        _phase = 7;
        break;
    default:
        JobTaskReport::endJob(*this, *controller, _isCanceled);
        break;
    }
}

void SendFileTaskByHttp::_jobStart()
{
    JobTaskReport::setStatusCaption(*parent(), QStringLiteral("strJobStart"));
    JobTaskReport::openDocument(_srcFile, _jobInfo->srcFilePath());
    parent()->setCaption(fillPlaceholders(RLLocalizedString(QStringLiteral("strProgressWinTitleSuffix")),
                                          {_jobInfo->destination().nbpZone()}),
                         TaskController::CaptionTitle);
}

void SendFileTaskByHttp::_examineCanStart()
{
    JobTaskReport::setStatusCaption(*parent(), QStringLiteral("strExaminePAPStataus"));
    const DestinationInfo &destination = _jobInfo->destination();
    // Kept for all later requests, the cancel included.
    _cgiUrl = Cmd::varnickCgiUrl(destination.nbpZone(), &destination);
    if (!_cgiUrl)
        raiseHttpError("msgHttpNetworkError");
    qint32 flag = 0;
    const std::optional<HttpReply> reply = sendRequest(Cmd::isStartCommand(destination.nbpObject()), &flag);
    if (reply) {
        const int result = paramResultCode(*reply);
        // Tested before handleError, which would report these codes as a general server error like
        // any other result that is not 0.
        if (result == 2 || result == 3)
            raiseHttpError("msgHttpInvalidPrinter");
    }
    handleError(reply, flag);
    // A printer that is neither ready (1) nor unreachable (0) is an answer this system cannot
    // act on: the job fails instead of ending as finished with nothing sent.
    if (paramIsStartCode(*reply) != 1)
        raiseHttpError("msgHttpServerError");
}

void SendFileTaskByHttp::_sendPrintOption()
{
    JobTaskReport::setStatusCaption(*parent(), QStringLiteral("strSendPrintOption"));
    const QByteArray ticket = _jobInfo->buildPrintOptionChars(QStringLiteral("&"), QString(), Cmd::serverEncoding());
    // The ticket is built as bytes in the server's encoding, but the start command takes text, so
    // it is decoded again.
    const QString optionText = CodePageConverter::decode(ticket, Cmd::serverEncoding()).value_or(QString());
    qint32 flag = 0;
    const std::optional<HttpReply> reply =
        sendRequest(Cmd::startCommand(_jobInfo->destination().nbpObject(), _osVersion(), optionText), &flag);
    // The session is noted before handleError runs. A reply with result 0 but start code 0 opens a
    // session and still throws there; failJob can then cancel it by its number.
    if (reply && paramResultCode(*reply) == 0) {
        _session = replyInteger(*reply, QStringLiteral("Y_SESSION"), -1);
        _sessionOpen = true;
    }
    handleError(reply, flag);

    _fileLength = quint64(_srcFile.size());
    setCurProgress(0, true);
    // As the maximum is 1% above the length, the bar does not fill before the end command; an
    // empty document gets 1 rather than 0.
    setMaxProgress(_fileLength == 0 ? 1 : double(_fileLength) * 1.01);
}

bool SendFileTaskByHttp::_sendRawData()
{
    const bool last = _sendSegment();
    progressReport.reportProgress(*this, *parent(), quint64(_srcFile.pos()), _fileLength, last);
    return last;
}

bool SendFileTaskByHttp::_sendSegment()
{
    // The file position is the only record of what has been sent: the request body reads from
    // _srcFile and so moves it on to the next segment's offset.
    const auto offset = quint64(_srcFile.pos());
    // The inner min keeps the unsigned subtraction from wrapping: at offset 1000 with a length of
    // 900 it gives 0, not a huge number.
    const qint64 wanted = std::min<qint64>(segmentSize, qint64(_fileLength - std::min(offset, _fileLength)));
    const std::optional<HttpReply> reply =
        sendRequestByData(HttpBody(Cmd::imageCommandHead(_session, offset, qint32(wanted)), &_srcFile, wanted));
    // A document that ended before its measured length (it shrank, or could not be read) is not
    // sent as if it were whole.
    if (!reply && (_srcFile.error() != QFileDevice::NoError
                   || quint64(FileName::status(_jobInfo->srcFilePath()).size) < offset + quint64(wanted)))
        throw Failure(RLLocalizedString(QStringLiteral("File Error")),
                      fillPlaceholders(RLLocalizedString(QStringLiteral("msgFileReadError")), {_jobInfo->srcFilePath()}));
    handleError(reply, 0);
    // Only a short segment is the last, so a length that is an exact multiple of segmentSize is
    // followed by one empty segment, and an empty document sends just that one.
    return wanted < segmentSize;
}

void SendFileTaskByHttp::_sendEndCmd()
{
    JobTaskReport::setStatusCaption(*parent(), QStringLiteral("strAttemptQuitJob"));
    // Set before the request, not after its reply: if the reply is lost or the wait is
    // interrupted, the server may still have the command, and neither failJob nor doCancel may
    // then send a cancel.
    _endSent = true;
    handleError(sendRequest(Cmd::endCommand(_session), nullptr), 0);
    _sessionOpen = false;
}

// Runs after success, failure and cancel alike; closing a document that was never opened does
// nothing.
void SendFileTaskByHttp::_jobEnd()
{
    JobTaskReport::setStatusCaption(*parent(), QStringLiteral("strJobEnd"));
    _srcFile.close();
}

void SendFileTaskByHttp::_cancelJob()
{
    // Best effort: the reply is not examined, and a hung server holds up the job's end only
    // briefly.
    const KWHTTPRequest::TimeLimits shared = KWHTTPRequest::timeLimits();
    // Each limit is only ever lowered: a shared limit already shorter than cancelLimit stays as it
    // is.
    const KWHTTPRequest::TimeLimits limits{std::min(shared.partialReply, cancelLimit), std::min(shared.noReply, cancelLimit)};
    std::lock_guard lock(_lock);
    // Calls Cmd directly, under the same lock, because the task's own sendRequest has no parameter
    // for the shorter limits.
    Cmd::sendRequest(Cmd::cancelCommand(_session), _cgiUrl.value_or(QUrl()), &_jobInfo->destination(), nullptr,
                     exchangeControl(limits));
    _sessionOpen = false;
}

QString SendFileTaskByHttp::_osVersion()
{
    // The version is packed as hexadecimal digits, so printing in base 16 gives the decimal
    // reading: 0x1068 splits into 0x10, 6 and 8 and becomes "10.6.8". A value of 0 gives a null
    // string.
    const int packed = SystemInfo::instance().gestaltSystemVersion();
    if (packed == 0)
        return QString();
    return QStringLiteral("%1.%2.%3")
        .arg(QString::number(packed >> 8, 16), QString::number((packed >> 4) & 0xF, 16), QString::number(packed & 0xF, 16));
}
