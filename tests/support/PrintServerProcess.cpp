/*
 * Runs the print-server tool as a child process and reads back what it leaves in its jobs folder.
 * The constructor only stores arguments; start() launches the tool and learns host and port from
 * its first output, so those are valid only after it returns true. The log and job queries read
 * the folder afresh on each call, so results can grow while the server runs.
 */
#include "PrintServerProcess.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace {
constexpr int startTimeoutMs = 10000;
}

PrintServerProcess::PrintServerProcess(QStringList extraArguments, QString listen)
    : arguments_(std::move(extraArguments)), listen_(std::move(listen))
{
}

PrintServerProcess::~PrintServerProcess()
{
    // Asks the process to end and waits up to five seconds before killing it, so a hung server
    // cannot block the destructor for long.
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
}

QString PrintServerProcess::executable(const QString &buildDir)
{
    return buildDir + QStringLiteral("/tools/print-server/print-server");
}

bool PrintServerProcess::start(const QString &buildDir)
{
    process_.setProgram(executable(buildDir));
    process_.setArguments(QStringList{QStringLiteral("--listen"), listen_, QStringLiteral("--jobs"), jobs_.path()}
                          + arguments_);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start();
    if (!process_.waitForStarted(startTimeoutMs)) {
        error_ = QStringLiteral("cannot start %1: %2").arg(process_.program(), process_.errorString());
        return false;
    }
    static const QRegularExpression listening(QStringLiteral("listening on (\\[[^\\]]+\\]|[^:\\s]+):(\\d+)"));
    QByteArray output;
    // Output may arrive in pieces, so reading goes on until a full line is there; the timeout
    // applies to each wait, not to the whole loop.
    while (!output.contains('\n')) {
        if (!process_.waitForReadyRead(startTimeoutMs)) {
            // A short wait lets a failing process finish writing its error text before it is read.
            process_.waitForFinished(1000);
            error_ = QStringLiteral("print-server did not start: ") + QString::fromLocal8Bit(process_.readAllStandardError());
            return false;
        }
        output += process_.readAllStandardOutput();
    }
    const QRegularExpressionMatch match = listening.match(QString::fromLocal8Bit(output));
    if (!match.hasMatch()) {
        error_ = QStringLiteral("unexpected output: ") + QString::fromLocal8Bit(output);
        return false;
    }
    host_ = match.captured(1);
    // An IPv6 host is captured with its brackets: "[::1]" becomes "::1".
    if (host_.startsWith(QLatin1Char('[')))
        host_ = host_.mid(1, host_.size() - 2);
    port_ = quint16(match.captured(2).toUInt());
    servesResourceLists_ = output.contains(", resource lists on ");
    return true;
}

QStringList PrintServerProcess::requestLog() const
{
    QFile log(jobs_.filePath(QStringLiteral("requests.log")));
    // A log that cannot be opened gives an empty list, the same as no requests.
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList PrintServerProcess::commands() const
{
    QStringList result;
    for (const QString &line : requestLog())
        result << line.section(QLatin1Char('\t'), 0, 0);
    return result;
}

QString PrintServerProcess::finishedJobPath(int session, const QString &file) const
{
    // An empty string means the file does not exist.
    const QString path = jobs_.filePath(QStringLiteral("job-%1/%2").arg(session).arg(file));
    return QFile::exists(path) ? path : QString();
}

QList<int> PrintServerProcess::finishedSessions() const
{
    QList<int> sessions;
    for (const QString &name : QDir(jobs_.path()).entryList({QStringLiteral("job-*")}, QDir::Dirs))
        sessions << name.mid(4).toInt();
    // Directory order is by name, with job-10 before job-2; sorting the numbers gives 2, 10.
    std::sort(sessions.begin(), sessions.end());
    return sessions;
}
