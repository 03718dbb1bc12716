#include "SaveFileTask.h"

#include "JobFile.h"
#include "JobTaskReport.h"
#include "TaskController.h"
#include "taskInfo.h"

#include "RLLocalizedString.h"
#include "StringUtil.h"
#include "VarnickHttpCmdExtensionMethods.h"

#include "AtomicFile.h"
#include "Console.h"
#include "Failure.h"
#include "FileName.h"
#include "Presenter.h"
#include "UserDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <utility>

namespace {

// The target chosen last on the main thread, taken by the save task made next. One job runs at a
// time, so there is one chooser and one taker at a time.
std::mutex chosenTargetLock;
QString chosenTarget;

JobTaskReport progressReport("strSavedBytesSuffix", SaveFileTask::captionInterval);

QString systemError(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

QString localizedFormat(const char *key, const QStringList &values)
{
    return fillPlaceholders(RLLocalizedString(QString::fromLatin1(key)), values);
}

// The mode a newly created file gets (0666 less the umask). The umask is read, not set and
// restored, which would change it for every thread of the process meanwhile.
mode_t newFileMode()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                return mode_t(0666 & ~mask);
        }
    }
    return 0644;
}

bool isUnsupportedInKernel(int error)
{
    return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EBADF;
}

} // namespace

SaveFileTask::SaveFileTask(TaskController *parent, int tag)
    : TaskObject(parent, tag)
{
    std::lock_guard lock(chosenTargetLock);
    _targetPath = std::exchange(chosenTarget, QString());
}

SaveFileTask::~SaveFileTask()
{
    closeDescriptors();
}

TaskObject::Factory SaveFileTask::factory()
{
    return [](TaskController *parent, int tag) {
        return std::unique_ptr<TaskObject>(std::make_unique<SaveFileTask>(parent, tag));
    };
}

bool SaveFileTask::chooseSaveFile(const QString &srcFilePath, const QDateTime &now)
{
    SavePanelSpec panel;
    panel.title = localizedFormat("fmtSavePanelTitle", {QFileInfo(srcFilePath).fileName()});
    panel.fileName = defaultFileName(srcFilePath, now);
    panel.requiredFileType = QStringLiteral("jbf");
    panel.directory = savePanelFolder();
    const QString chosen = Presenter::instance().runSavePanel(panel).value_or(QString());
    if (!chosen.isEmpty())
        UserDefaults::standard().setObject(lastSaveFolderKey, PlistValue(QFileInfo(chosen).absolutePath()));
    std::lock_guard lock(chosenTargetLock);
    chosenTarget = chosen;
    return !chosen.isEmpty();
}

// The folder a job file was last saved into, while it is there; else the user's documents.
QString SaveFileTask::savePanelFolder()
{
    const QString last = UserDefaults::standard().stringForKey(lastSaveFolderKey);
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString SaveFileTask::defaultFileName(const QString &srcFilePath, const QDateTime &now)
{
    return fillPlaceholders(QStringLiteral("%@_%@.jbf"),
                            {QFileInfo(srcFilePath).fileName(), now.toLocalTime().toString(QStringLiteral("yyMMddHHmmss"))});
}

void SaveFileTask::doCancel()
{
    _isCanceled = true;
    if (_phase >= 1 && _phase <= 3)
        _closeFiles();
    if (_phase >= 1 && _phase <= 5)
        _deleteDstFile();
    if (_phase < 5)
        _phase = 5;
}

void SaveFileTask::doSetJob(std::shared_ptr<const taskInfo> job)
{
    _jobInfo = std::move(job);
}

void SaveFileTask::doCalculationStep()
{
    try {
        runStep();
    } catch (...) {
        failJob(Failure::fromCurrentException());
    }
}

void SaveFileTask::failJob(const Failure &failure)
{
    // Nothing of a job file that failed stays on disk, not even while the alert is open.
    closeDescriptors();
    JobTaskReport::reportFailure(*parent(), failure);
    if (_phase < 5)
        _phase = 5;
}

void SaveFileTask::runStep()
{
    TaskController *controller = parent();
    switch (_phase) {
    case 0:
        JobTaskReport::announceJob(*this, *controller, _jobInfo->srcFilePath(), initialMaximum);
        _phase = 1;
        break;
    case 1:
        _openFiles();
        JobTaskReport::showTransferProgress(*controller, true);
        JobTaskReport::setStatusCaption(*controller, QStringLiteral("strSaveRawData"));
        _phase = 2;
        break;
    case 2:
        _writeHeader();
        _phase = 3;
        break;
    case 3:
        if (_readWrite())
            _phase = 4;
        break;
    case 4:
        JobTaskReport::showTransferProgress(*controller, false);
        _closeFiles();
        _phase = 5;
        break;
    default:
        JobTaskReport::endJob(*this, *controller, _isCanceled);
        break;
    }
}

void SaveFileTask::_openFiles()
{
    JobTaskReport::setStatusCaption(*parent(), QStringLiteral("strJobStart"));
    parent()->setCaption(RLLocalizedString(QStringLiteral("strSaveToFile")), TaskController::CaptionTitle);
    const QString source = _jobInfo->srcFilePath();
    // Without blocking: a FIFO put in the document's place is refused below, not waited on.
    _srcFile = ::open(FileName::toSystem(source).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat sourceStat {};
    if (_srcFile < 0 || ::fstat(_srcFile, &sourceStat) != 0 || !S_ISREG(sourceStat.st_mode))
        throw Failure(RLLocalizedString(QStringLiteral("File not found")), localizedFormat("fmtFailToOpenFile", {source}));
    _srcDevice = sourceStat.st_dev;
    _srcInode = sourceStat.st_ino;
    // Read once from start to end: the kernel may read ahead further.
    ::posix_fadvise(_srcFile, 0, 0, POSIX_FADV_SEQUENTIAL);
    refuseUnusableTarget(_srcDevice, _srcInode);
    createTemporaryFile();

    _fileLength = quint64(sourceStat.st_size);
    setCurProgress(0, true);
    setMaxProgress(_fileLength == 0 ? 1 : double(_fileLength) * 1.01);
}

void SaveFileTask::refuseUnusableTarget(dev_t sourceDevice, ino_t sourceInode) const
{
    struct stat targetStat {};
    if (_targetPath.isEmpty() || ::stat(FileName::toSystem(_targetPath).constData(), &targetStat) != 0)
        return;
    // Saving the job file over its own document would lose the document.
    if (targetStat.st_dev == sourceDevice && targetStat.st_ino == sourceInode)
        throw Failure(RLLocalizedString(QStringLiteral("Can't create file")), localizedFormat("fmtTargetIsDocument", {_targetPath}));
    if (S_ISDIR(targetStat.st_mode))
        throw Failure(RLLocalizedString(QStringLiteral("Can't create file")), localizedFormat("fmtFailToCreateFile", {_targetPath}));
}

void SaveFileTask::createTemporaryFile()
{
    // Unnamed in the target's folder until it is complete, readable by its owner only: a crash
    // while a large job file is written leaves nothing behind.
    Result<std::unique_ptr<AtomicFile>> file =
        _targetPath.isEmpty() ? Result<std::unique_ptr<AtomicFile>>::failure(QString()) : AtomicFile::create(_targetPath, 0600);
    if (!file)
        throw Failure(RLLocalizedString(QStringLiteral("Can't create file")), localizedFormat("fmtFailToCreateFile", {_targetPath}));
    _jobFile = std::move(file).value();
    _dstFile = _jobFile->descriptor();
}

void SaveFileTask::_writeHeader()
{
    const QByteArray ticket = _jobInfo->buildPrintOptionChars(QStringLiteral("\t\t"), QString(),
                                                              VarnickHttpCmdExtensionMethods::serverEncoding());
    const QByteArray header = JobFile::headerBytes(ticket, _fileLength);
    writeAll(header.constData(), header.size());
}

bool SaveFileTask::_readWrite()
{
    _copied += copyOneChunk();
    const bool last = _copied == _fileLength;
    if (last)
        completeJobFile();
    progressReport.reportProgress(*this, *parent(), _copied, _fileLength, last);
    return last;
}

quint64 SaveFileTask::copyOneChunk()
{
    const auto wanted = size_t(std::min(copyChunk, _fileLength - _copied));
    if (wanted == 0)
        return 0;
    ssize_t copied = -1;
    if (_copyInKernel) {
        do
            copied = ::copy_file_range(_srcFile, nullptr, _dstFile, nullptr, wanted, 0);
        while (copied < 0 && errno == EINTR);
        // Some file systems answer 0 instead of refusing: the copy outside the kernel tells
        // whether the document really ended.
        if ((copied < 0 && isUnsupportedInKernel(errno)) || copied == 0) {
            _copyInKernel = false;
            copied = copyByReadAndWrite(wanted);
        }
    } else {
        copied = copyByReadAndWrite(wanted);
    }
    if (copied < 0)
        raiseWriteFailure(errno);
    if (copied == 0)
        raiseDocumentChanged();
    return quint64(copied);
}

qint64 SaveFileTask::copyByReadAndWrite(size_t wanted)
{
    if (_buffer.isEmpty())
        _buffer.resize(qsizetype(copyChunk));
    ssize_t got = -1;
    do
        got = ::read(_srcFile, _buffer.data(), wanted);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        throw Failure(RLLocalizedString(QStringLiteral("File Error")),
                      localizedFormat("fmtFailToReadFile", {_jobInfo->srcFilePath(), systemError(errno)}));
    writeAll(_buffer.constData(), got);
    return got;
}

void SaveFileTask::completeJobFile()
{
    // Exactly the document that was measured: still at its path, neither grown nor shrunk.
    struct stat opened {};
    struct stat atPath {};
    if (::fstat(_srcFile, &opened) != 0 || quint64(opened.st_size) != _fileLength
        || ::stat(FileName::toSystem(_jobInfo->srcFilePath()).constData(), &atPath) != 0
        || atPath.st_dev != _srcDevice || atPath.st_ino != _srcInode)
        raiseDocumentChanged();
    if (::fchmod(_dstFile, newFileMode()) != 0)
        raiseWriteFailure(errno);
    if (!_jobFile->commit())
        raiseWriteFailure(_jobFile->systemError());
    _jobFile.reset();
    _dstFile = -1;
    _completed = true;
}

void SaveFileTask::writeAll(const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(_dstFile, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            raiseWriteFailure(written < 0 ? errno : EIO);
        data += written;
        size -= written;
    }
}

void SaveFileTask::raiseWriteFailure(int error) const
{
    throw Failure(RLLocalizedString(QStringLiteral("Can't write file")), localizedFormat("fmtFailToWriteFile", {_targetPath, systemError(error)}));
}

void SaveFileTask::raiseDocumentChanged() const
{
    throw Failure(RLLocalizedString(QStringLiteral("File Error")), localizedFormat("fmtDocumentChangedWhileSaving", {_jobInfo->srcFilePath()}));
}

void SaveFileTask::_closeFiles()
{
    JobTaskReport::setStatusCaption(*parent(), QStringLiteral("strAttemptQuitJob"));
    closeDescriptors();
}

// A job file not complete goes with its descriptor.
void SaveFileTask::closeDescriptors()
{
    if (_srcFile >= 0)
        ::close(std::exchange(_srcFile, -1));
    _jobFile.reset();
    _dstFile = -1;
}

void SaveFileTask::_deleteDstFile()
{
    // Before it is complete the job file has no name; a file that was at the target stays.
    if (!_completed) {
        closeDescriptors();
        return;
    }
    if (::unlink(FileName::toSystem(_targetPath).constData()) != 0)
        Console::line(QStringLiteral("##### fail to delete \"%1\"").arg(_targetPath));
    _completed = false;
}

