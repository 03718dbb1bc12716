#pragma once

#include "TaskObject.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <sys/types.h>

#include <memory>

class AtomicFile;

class Failure;
class taskInfo;

// Writes one queued job into a job file (JobFile) instead of sending it: the banner, the job
// ticket and the document, in the layout the document's size calls for.
//
// The job queue asks chooseSaveFile for the target on the main thread before it starts the task;
// the task made next takes that choice. It runs on its job's worker thread under the step engine
// of TaskObject and reports captions, progress and the job state like the send task.
//
// The job file is written to a temporary file beside the target (created exclusively, readable
// by its owner only) and renamed over the target once every record is written, so that a failure
// or a cancel never leaves a partial job file, nor touches a file that was at the target before.
// The document is copied in chunks of bounded size, in the kernel where it can, so memory does not
// grow with the document; exactly the size measured at the start is copied, and a document that
// ends early, grows or disappears meanwhile fails the job.
class SaveFileTask : public TaskObject {
public:
    // One step copies at most this much: a cancel is seen within one chunk.
    static constexpr quint64 copyChunk = quint64(1) << 20;
    static constexpr double initialMaximum = 101;
    // Progress captions at most this often (seconds), shared by every save task.
    static constexpr double captionInterval = 1.0;

    // Takes the target chosen last by chooseSaveFile; a later task needs a choice of its own.
    SaveFileTask(TaskController *parent, int tag);
    ~SaveFileTask() override;
    static TaskObject::Factory factory();

    // Main thread: asks for the job file of the document in a save panel, proposing
    // defaultFileName. True when a target was chosen; it is kept for the task made next.
    static bool chooseSaveFile(const QString &srcFilePath, const QDateTime &now = QDateTime::currentDateTime());
    // The document's display name and the local time as yyMMddHHmmss: "report.pdf_240305140709.jbf".
    static QString defaultFileName(const QString &srcFilePath, const QDateTime &now);
    // Where the save panel opens: the folder of the last job file chosen (user defaults key
    // "lastJobFileFolder") while it exists, else the user's documents folder.
    static QString savePanelFolder();
    static inline const QString lastSaveFolderKey = QStringLiteral("lastJobFileFolder");

    // Bytes of the document in the job file so far.
    quint64 copiedBytes() const { return _copied; }

protected:
    // Steps follow one another without a wait (the base's delay, 0), like the send task's: a
    // job costs no fixed time on top of its copy, and messages are still taken between steps.
    void doCancel() override;
    void doCalculationStep() override;
    void doSetJob(std::shared_ptr<const taskInfo> job) override;

private:
    void runStep();
    void failJob(const Failure &failure);

    void _deleteDstFile();
    void _closeFiles();
    bool _readWrite();
    void _writeHeader();
    void _openFiles();

    void refuseUnusableTarget(dev_t sourceDevice, ino_t sourceInode) const;
    void createTemporaryFile();
    quint64 copyOneChunk();
    qint64 copyByReadAndWrite(size_t wanted);
    void completeJobFile();
    void writeAll(const char *data, qint64 size);
    void closeDescriptors();
    [[noreturn]] void raiseWriteFailure(int error) const;
    [[noreturn]] void raiseDocumentChanged() const;

    std::shared_ptr<const taskInfo> _jobInfo;
    int _srcFile = -1;
    std::unique_ptr<AtomicFile> _jobFile;   // the job file while it is written: unnamed until complete
    int _dstFile = -1;                       // its descriptor
    quint64 _fileLength = 0;
    quint64 _copied = 0;
    int _phase = 0;
    bool _isCanceled = false;

    QString _targetPath;
    bool _completed = false;       // the job file stands at the target
    dev_t _srcDevice = 0;
    ino_t _srcInode = 0;
    bool _copyInKernel = true;     // until the file systems refuse it
    QByteArray _buffer;            // one chunk, for copies outside the kernel
};
