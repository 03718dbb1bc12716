#pragma once

#include "TaskObject.h"
#include "VarnickHttpCmdExtensionMethods.h"

#include <QFile>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

class Failure;
class taskInfo;

// Sends one queued job to its destination's print server over the job protocol: asks whether
// the printer can take a job ("VN_ISSTART"), opens the job with its ticket ("VN_START"), sends
// the document in segments of 20 MiB ("VN_IMAGE") and closes the job ("VN_END").
//
// The document is streamed from the file into each segment's request, so memory does not grow
// with the segment or the document.
//
// Runs entirely on its job's worker thread under the step engine of TaskObject; reports captions,
// progress and the job state to the controller. A failure is shown in an alert (the worker does
// not wait for it) and ends the job with state 3; once the server has opened a session, a failure
// sends "VN_CANCEL", within a short limit of its own, so that the session does not stay open --
// unless "VN_END" has gone out: the server may have taken the job. Cancel sends "VN_CANCEL" and
// never "VN_END"; it ends a transfer in progress at once (interruptWork).
class SendFileTaskByHttp : public TaskObject {
public:
    static constexpr qint64 segmentSize = 0x1400000;   // 20,971,520 bytes
    static constexpr double initialMaximum = 101;
    // Progress captions at most this often (seconds), shared by every HTTP task: every segment's,
    // a few a second at most. The progress window batches what it draws; dropping a caption here
    // would leave it showing an older state for as long as the server then takes to answer.
    static constexpr double captionInterval = 0;
    // The best-effort "VN_CANCEL" waits at most this long for its reply.
    static constexpr std::chrono::milliseconds cancelLimit{2000};

    SendFileTaskByHttp(TaskController *parent, int tag);

    // The system version "VN_START" sends after "MacOS_X/": "%x.%x.%x" of the packed version.
    static QString _osVersion();
    // What the job queue needs to start this task for a job.
    static TaskObject::Factory factory();
    ~SendFileTaskByHttp() override;

    // One command of this job to its CGI, under the task's lock.
    std::optional<HttpReply> sendRequest(const QString &command, qint32 *errType);
    std::optional<HttpReply> sendRequestByData(HttpBody body);
    // Raises the failure the reply stands for (Failure); returns when it stands for none.
    static void handleError(const std::optional<HttpReply> &reply, qint32 errType);
    static int paramIsStartCode(const HttpReply &reply);
    static int paramResultCode(const HttpReply &reply);
    static int replyInteger(const HttpReply &reply, const QString &key, int defaultValue);

protected:
    // Steps follow one another without a wait (the base's delay, 0): messages from the
    // controller are still taken between two steps, and a job costs no fixed time on top of its
    // transfer.
    void doCancel() override;
    void doCalculationStep() override;
    void doSetJob(std::shared_ptr<const taskInfo> job) override;
    void interruptWork() override;
    void abandonWork() override;

private:
    void runStep();
    void failJob(const Failure &failure);
    // Whether a transfer has been, or would be, ended by an interrupt or abandonment.
    bool isInterrupted() const;
    HttpExchangeControl exchangeControl(std::optional<KWHTTPRequest::TimeLimits> limits = std::nullopt) const;

    void _jobEnd();
    void _sendEndCmd();
    bool _sendRawData();
    void _sendPrintOption();
    void _examineCanStart();
    void _jobStart();
    bool _sendSegment();
    void _cancelJob();

    std::shared_ptr<const taskInfo> _jobInfo;
    QFile _srcFile;
    quint64 _fileLength = 0;
    std::mutex _lock;
    std::optional<QUrl> _cgiUrl;
    qint32 _session = -1;
    bool _sessionOpen = false;
    bool _endSent = false;
    const std::shared_ptr<HttpTransferAbort> _abort;
    int _phase = 0;
    bool _isCanceled = false;
};
