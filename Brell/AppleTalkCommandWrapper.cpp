/*
 * Runs an external tool once per request and turns its output into zone names, printer records, a
 * device type or a status text. The operations build an argument list and hand it to run(), which
 * starts the process, lets collect() read it to the end within the limits, and gives the bytes
 * back only for exit status 0. Each operation then picks its own answer for a missing output. The
 * paths and limits are set at construction and only read afterwards, so one run leaves nothing
 * behind for the next.
 */
#include "AppleTalkCommandWrapper.h"

#include "DestinationInfo.h"
#include "HttpTransferAbort.h"
#include "RLLocalizedString.h"
#include "ToolProcess.h"

#include "Bundle.h"
#include "Console.h"
#include "PropertyList.h"

#include <utility>

namespace {

// Text without a line feed comes back whole, so "Lab" and "Lab\nOther\n" both give "Lab"; a text
// that begins with a line feed gives an empty string.
QString firstLine(const QString &text)
{
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    return end < 0 ? text : text.left(end);
}

} // namespace

AppleTalkCommandWrapper::AppleTalkCommandWrapper(QString toolPath, QString zoneListPath, Limits limits)
    : toolPath_(std::move(toolPath)), zoneListPath_(std::move(zoneListPath)), limits_(limits)
{
}

// The default limits apply here: 10000 ms for the run and 16 MiB of output.
AppleTalkCommandWrapper::AppleTalkCommandWrapper(QString toolPath, QString zoneListPath)
    : AppleTalkCommandWrapper(std::move(toolPath), std::move(zoneListPath), Limits{})
{
}

AppleTalkCommandWrapper AppleTalkCommandWrapper::forApplication()
{
    return AppleTalkCommandWrapper(RLPrincipalBundle().resourcePath() + QStringLiteral("/AppleTalkCommand"),
                                   QString::fromLatin1(zoneListProgram));
}

std::optional<QByteArray> AppleTalkCommandWrapper::run(const QString &program, const QStringList &arguments,
                                                       HttpTransferAbort *abort) const
{
    QByteArray output;
    Result<std::unique_ptr<ToolProcess>> started = ToolProcess::start(program, arguments, ToolProcess::Input::Null);
    if (!started)
        Console::line(QStringLiteral("##### Exception: ") + started.error());
    // A failed start takes the same path as a failed run, with status -1, so it logs two console
    // lines: the reason and then "Error=-1". A raised abort suppresses only the second.
    const int status = started ? collect(*started.value(), program, abort, &output) : -1;
    if (status == 0)
        return output;
    // A run ended on purpose (a cancel, quitting) is no failure to report.
    if (!(abort && abort->isRaised()))
        Console::line(QStringLiteral("##### Error=%1 from %2").arg(status).arg(program));
    return std::nullopt;
}

int AppleTalkCommandWrapper::collect(ToolProcess &process, const QString &program, HttpTransferAbort *abort,
                                     QByteArray *output) const
{
    // One deadline covers both the reading and the wait for the exit. With the default 10000 ms, a
    // tool that closes its output after 9 s has 1 s left to end.
    const ToolProcess::Deadline deadline = ToolProcess::Clock::now() + limits_.run;
    const ToolProcess::Outcome read = process.readToEnd(output, limits_.output, deadline, abort);
    std::optional<int> exited;
    // The exit is awaited only when the output was read to its end. In the other outcomes `exited`
    // stays empty, which makes the answer -1.
    if (read == ToolProcess::Outcome::Ended)
        exited = process.waitForExit(deadline, abort);
    // TooLarge and Failed leave `exited` empty too, so they must be tested before the last branch,
    // which would report them as a timeout.
    if (read == ToolProcess::Outcome::TooLarge)
        Console::line(QStringLiteral("##### %1 wrote more than %2 bytes").arg(program).arg(limits_.output));
    else if (read == ToolProcess::Outcome::Failed)
        Console::line(QStringLiteral("##### the output of %1 could not be read").arg(program));
    else if (!exited && !(abort && abort->isRaised()))
        Console::line(QStringLiteral("##### %1 did not end within %2 ms").arg(program).arg(limits_.run.count()));
    // A tool still running (past its time, or with too much to say) is killed: the run has failed.
    process.kill();
    return exited.value_or(-1);
}

std::optional<QString> AppleTalkCommandWrapper::executeCommand(const QString &program, const QStringList &arguments,
                                                               HttpTransferAbort *abort) const
{
    const std::optional<QByteArray> output = run(program, arguments, abort);
    if (!output)
        return std::nullopt;
    return QString::fromUtf8(*output);
}

std::optional<QString> AppleTalkCommandWrapper::executeAppleTalkCommand(const QStringList &arguments,
                                                                        HttpTransferAbort *abort) const
{
    return executeCommand(toolPath_, arguments, abort);
}

std::optional<PlistArray> AppleTalkCommandWrapper::nbpLookup(const QString &object, const QString &type,
                                                             const QString &zone, qint32 maximum) const
{
    const QStringList arguments{QStringLiteral("--nbp_lookup"), QStringLiteral("-o"), object, QStringLiteral("-t"), type,
                                QStringLiteral("-z"), zone, QStringLiteral("-x"), QString::number(maximum)};
    // The raw bytes go to the property-list reader, without the UTF-8 decoding of
    // executeCommand(). No abort is passed, so only the limits can cut this lookup short.
    const std::optional<QByteArray> output = run(toolPath_, arguments, nullptr);
    if (!output)
        return std::nullopt;
    return readLookupOutput(*output, maximum);
}

std::optional<PlistArray> AppleTalkCommandWrapper::readLookupOutput(const QByteArray &output, qint32 maximum)
{
    const Result<PlistValue> read = PropertyList::fromData(output, QStringLiteral("the AppleTalk name lookup"));
    // Unreadable data and a readable value of another kind both answer nothing. An empty array is
    // a success and gives an empty list, so callers can tell "no printers" from "lookup failed".
    if (!read || !read->isArray()) {
        Console::line(QStringLiteral("##### the AppleTalk name lookup gave no list of printers: ")
                      + (read ? QStringLiteral("not an array") : read.error()));
        return std::nullopt;
    }
    PlistArray found;
    for (const PlistValue &entry : read->toArray()) {
        // A negative maximum counts as 0; converted directly to size_t, -1 would become a huge
        // bound. Only kept entries count: with a maximum of 2, the entries dictionary, string,
        // dictionary, dictionary yield the first and the third.
        if (found.size() >= size_t(std::max(maximum, 0)))
            break;
        if (entry.isDictionary())
            found.push_back(entry);
    }
    return found;
}

QStringList AppleTalkCommandWrapper::zoneList() const
{
    const std::optional<QString> output = executeCommand(zoneListPath_, {QStringLiteral("-z")});
    if (!output)
        return {QStringLiteral("*")};
    // "A\nB\n" splits into "A", "B" and "". Splitting an empty output still gives one empty
    // element, so last() has something to read; the result is then an empty list, not "*".
    QStringList zones = output->split(QLatin1Char('\n'));
    // The output ends with a line end: the empty line after it is no zone.
    if (zones.last().isEmpty())
        zones.removeLast();
    return zones;
}

QString AppleTalkCommandWrapper::myZone() const
{
    const std::optional<QString> output = executeAppleTalkCommand({QStringLiteral("--myzone")});
    const QString zone = output ? firstLine(*output) : QString();
    return zone.isEmpty() ? QStringLiteral("*") : zone;
}

qint32 AppleTalkCommandWrapper::getIotTypeForNode(const DestinationInfo &node) const
{
    // The value is read as 64 bits because it may exceed the qint32 range: 2147549186 (0x80010002)
    // becomes -2147418110, which still has 0x8001 in the high half and 2 in the low half.
    const std::optional<QString> output =
        executeAppleTalkCommand(QStringList{QStringLiteral("--iottype")} + printerArguments(node));
    // The tool writes the pair as an unsigned decimal number; a device type with the high bit
    // set reads back as the same 32 bits.
    return output ? qint32(quint32(PlistValue(output->trimmed()).longLongValue())) : 0;
}

std::optional<QString> AppleTalkCommandWrapper::papStatus(const DestinationInfo &node, HttpTransferAbort *abort) const
{
    return executeAppleTalkCommand(QStringList{QStringLiteral("--papstatus")} + printerArguments(node), abort);
}

QStringList AppleTalkCommandWrapper::printerArguments(const DestinationInfo &node)
{
    // Each value is an argument of its own, so a space in a printer or zone name needs no quoting.
    return {QStringLiteral("-o"), node.nbpObject(), QStringLiteral("-t"), node.nbpType(), QStringLiteral("-z"),
            node.nbpZone()};
}
