#pragma once

#include "PlistValue.h"
#include "Result.h"

#include <QString>
#include <QStringList>

// What one start of Varnick asks for: documents to open, or a "drop files" command with its
// argument dictionary. A second start sends it over the command channel to the running
// instance; the first start carries it out itself.
class VarnickRequest {
public:
    enum class Kind { OpenFiles, DropFiles };

    static VarnickRequest openFiles(QStringList paths);
    static VarnickRequest dropFiles(PlistDictionary arguments);

    Kind kind() const { return kind_; }
    // The documents to open, absolute paths in the order given (OpenFiles).
    const QStringList &paths() const { return paths_; }
    // The evaluated arguments of the command (DropFiles).
    const PlistDictionary &arguments() const { return arguments_; }

    // The channel message: {"command": "open", "paths": [...]} or
    // {"command": "drop files", "arguments": {...}}. A path whose bytes are not UTF-8 goes as data
    // holding the bytes (FileName), any other as text.
    PlistDictionary toMessage() const;
    // The request a channel message carries, checked whole: every key known, every value of its
    // type, every path absolute. Anything else is refused with the reason.
    static Result<VarnickRequest> fromMessage(const PlistDictionary &message);
    // The same checks on the arguments of a "drop files" command.
    static Result<void> checkArguments(const PlistDictionary &arguments);

private:
    Kind kind_ = Kind::OpenFiles;
    QStringList paths_;
    PlistDictionary arguments_;
};
