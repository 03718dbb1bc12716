#pragma once

#include "PapSession.h"
#include "TaskObject.h"

#include "AppleTalkCommandWrapper.h"

#include <QFile>
#include <QString>

#include <chrono>
#include <memory>

class Failure;
class HttpTransferAbort;
class taskInfo;

// Sends one queued job to an AppleTalk printer over a PAP session of the AppleTalk command tool:
// waits until the printer's status is idle, connects (up to 200 attempts), sends the header, the
// job ticket, the document's length and the document in chunks of 4096 bytes, then the last tag,
// and closes the session.
//
// Runs on its job's worker thread under the step engine of TaskObject and reports captions,
// progress and the job state like the other job tasks. The job fails (alert, state 3) when the
// printer cannot be connected, refuses a step, or a chunk, when the tool ends in the middle of
// the session, or when the document changes while it is sent; a session still open is then
// cancelled and closed. Exactly the size announced is sent. Cancel and quitting end a wait for
// the tool at once (interruptWork, abandonWork); a cancel then sends "cancel" and "close" within
// a short limit. No tool process outlives the task.
class SendFileTask : public TaskObject {
public:
    static constexpr qint64 chunkSize = 4096;
    static constexpr double initialMaximum = 101;
    static constexpr int connectionAttempts = 200;
    // Progress captions at most this often (seconds), shared by every PAP task.
    static constexpr double captionInterval = 1.0;
    // A cancel's (or a failure's) "cancel" and "close" wait at most this long for their replies.
    static constexpr std::chrono::milliseconds cancelLimit{2000};

    // Seconds before the next step, by what comes next.
    struct Delays {
        float step = 0.2f;
        float busyRecheck = 5;
        float afterRefusedConnection = 10;
    };

    SendFileTask(TaskController *parent, int tag, Delays delays, AppleTalkCommandWrapper tool);
    ~SendFileTask() override;
    // What the job queue needs to start this task for a job: the application's tool and these
    // delays.
    static TaskObject::Factory factory();
    static TaskObject::Factory factory(Delays delays);
    static TaskObject::Factory factory(Delays delays, AppleTalkCommandWrapper tool);

protected:
    void doCancel() override;
    float delayBetweenSteps() override { return _delay; }
    void doCalculationStep() override;
    void doSetJob(std::shared_ptr<const taskInfo> job) override;
    void interruptWork() override;
    void abandonWork() override;

private:
    void runStep();
    void failJob(const Failure &failure);
    bool isInterrupted() const;

    bool _cancelJob();
    void _jobEnd();
    void _sendLastTag();
    bool _sendRawData();
    void _sendRawDataTag();
    void _sendPrintOption();
    void _sendHeader();
    bool _connectPAP();
    bool _examinePAPStataus();
    void _jobStart();
    void _setStatusCaption(const char *key);
    bool _sendSegment();
    int _closePAP(ToolProcess::Deadline deadline);

    // One command to the session; raises the failure of a lost session. The reply is answered
    // otherwise (an interrupted one as well: the step then ends and the cancel follows).
    PapSession::Reply exchangeOrFail(const QByteArray &request);
    // Takes the oldest reply to a chunk: logs a refusal, raises the failure of a lost session;
    // false when the abort ended the wait.
    bool takeChunkReply();
    // A step the printer must accept: raises its refusal with the message key.
    void requireOk(const QByteArray &request, const char *refusedKey);
    void endSession();

    std::shared_ptr<const taskInfo> _jobInfo;
    QFile _srcFile;
    quint64 _fileLength = 0;
    quint64 _sent = 0;
    std::unique_ptr<PapSession> _papTask;
    int _connectionRetryCount = connectionAttempts;
    int _phase = 0;
    float _delay;
    bool _isCanceled = false;
    bool _chunkRefused = false;

    const Delays delays_;
    const AppleTalkCommandWrapper tool_;
    const std::shared_ptr<HttpTransferAbort> _abort;
};
