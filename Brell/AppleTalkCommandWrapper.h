#pragma once

#include "PlistValue.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

class DestinationInfo;
class HttpTransferAbort;
class ToolProcess;

// Runs the AppleTalk command tool (or the system's zone lister) once and answers its output:
// name lookup, the local zone, the zone list, a printer's device type and its status. The
// add-destination window calls it from its worker threads and, for the local zone, while its
// window loads; the AppleTalk send task asks it for the printer's status.
//
// Each run gets an argument list (never a shell), a time limit after which the tool is killed
// and the run counts as failed, and a bound on its output. A failed run is logged on the console
// and answered as the operation says (nothing, "*" or 0). Thread-safe: runs share nothing.
class AppleTalkCommandWrapper {
public:
    struct Limits {
        std::chrono::milliseconds run{10000};
        qsizetype output = 16 * 1024 * 1024;
    };
    // The system's zone lister, which it is run as "-z".
    static constexpr const char *zoneListProgram = "/usr/bin/atlookup";

    AppleTalkCommandWrapper(QString toolPath, QString zoneListPath, Limits limits);
    AppleTalkCommandWrapper(QString toolPath, QString zoneListPath);
    // The application's tool: the resource "AppleTalkCommand", and the system's zone lister.
    static AppleTalkCommandWrapper forApplication();

    // Runs the program with the arguments and waits for it: its output decoded as UTF-8 when it
    // exits with status 0; otherwise "##### Error=STATUS from PATH" is logged and nothing is
    // answered. A program that cannot start logs "##### Exception: WHY" and counts as status -1.
    // A raised abort ends the run at once, as a failed one.
    std::optional<QString> executeCommand(const QString &program, const QStringList &arguments,
                                          HttpTransferAbort *abort = nullptr) const;
    std::optional<QString> executeAppleTalkCommand(const QStringList &arguments, HttpTransferAbort *abort = nullptr) const;

    // The printers the name lookup finds: dictionaries in the destination record's form, at most
    // `maximum` of them; nothing when the run failed or its output is not such a list.
    std::optional<PlistArray> nbpLookup(const QString &object, const QString &type, const QString &zone,
                                        qint32 maximum) const;
    // The zone names, one per line of the zone lister's output; only "*" when the run failed.
    QStringList zoneList() const;
    // The first line of the local-zone run, without its end; "*" when the run failed or gave
    // nothing.
    QString myZone() const;
    // The device type of the destination's printer in the high 16 bits, its sub-type in the low
    // 16; 0 when the run failed.
    qint32 getIotTypeForNode(const DestinationInfo &node) const;
    // The printer's status line; nothing when the run failed.
    std::optional<QString> papStatus(const DestinationInfo &node, HttpTransferAbort *abort = nullptr) const;

    // The arguments that name the destination's printer to the tool: "-o", "-t", "-z" and its
    // NBP fields.
    static QStringList printerArguments(const DestinationInfo &node);
    // The lookup output read as the list of destination dictionaries it must be, through the
    // checked property-list reader: elements that are not dictionaries are left out, and at most
    // `maximum` are kept. Nothing (with a console line) for anything else.
    static std::optional<PlistArray> readLookupOutput(const QByteArray &output, qint32 maximum);

    const QString &toolPath() const { return toolPath_; }

private:
    std::optional<QByteArray> run(const QString &program, const QStringList &arguments, HttpTransferAbort *abort) const;
    // The tool's output until it ends, within the limits; its exit status, -1 when it failed.
    int collect(ToolProcess &process, const QString &program, HttpTransferAbort *abort, QByteArray *output) const;

    QString toolPath_;
    QString zoneListPath_;
    Limits limits_;
};
