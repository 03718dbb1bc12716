#pragma once

#include "DestinationInfo.h"
#include "PrintOptions.h"

#include "CodePageConverter.h"

#include <QByteArray>
#include <QString>

class PrintOptionConverter;

// One queued job: the document to output, its destination, the options gathered for it and two
// flags. The record takes private copies when it is filled and nothing changes it afterwards, so
// the job's worker thread may read it while the queue keeps it (both hold it as
// std::shared_ptr<const taskInfo>).
class taskInfo {
public:
    // init: an empty path, an empty destination, no options, both flags NO.
    taskInfo() = default;

    // Stores a copy of the path (a null one keeps the empty default), of the destination (nullptr
    // keeps the empty record), of the options, and both flags.
    void copyFromParam(const QString &srcFilePath, const DestinationInfo *destination,
                       const PrintOptions &printOption, bool serverSettingPriority, bool saveToFile);

    // The job ticket: each option in job-ticket form (toInputMgrFormat) as keyword=value followed
    // by the separator, then "JJN=" job name "&" and "JUN=" user name where the options lack
    // them, then the extra text; as bytes in the encoding (characters it cannot hold are
    // replaced). With the separator "&" (HTTP) non-empty string values, the job name and the
    // user name are percent-encoded in the encoding; otherwise (the job file's "\t\t") tabs and
    // line ends in them become spaces, so that no value can add an option.
    QByteArray buildPrintOptionChars(const QString &separator, const QString &extraString,
                                     StringEncoding encoding, const PrintOptionConverter &converter) const;
    // The same through the program's converter.
    QByteArray buildPrintOptionChars(const QString &separator, const QString &extraString,
                                     StringEncoding encoding) const;

    bool isSaveToFile() const { return _isSaveToFile; }
    // Travels with the job; it has already shaped the gathered options, no output reads it.
    bool isServerSettingPriority() const { return _isServerSettingPriority; }
    const DestinationInfo &destination() const { return _destination; }
    const QString &srcFilePath() const { return _srcFilePath; }
    // The job's options in internal keyword form.
    const PrintOptions &printOption() const { return _printOption; }

private:
    QString _srcFilePath = QStringLiteral("");
    DestinationInfo _destination;
    PrintOptions _printOption;
    bool _isServerSettingPriority = false;
    bool _isSaveToFile = false;
};
