/*
 * Carries a request over the command channel as a property list and rebuilds it on the other side.
 * toMessage() turns each path into text or raw bytes; fromMessage() checks the message first and
 * only then turns the paths back, so a request holds them in one form whichever way it was made.
 * The two factories store what they are given unchecked; the checks sit in fromMessage() and in
 * checkArguments(), which it uses for "drop files".
 */
#include "VarnickRequest.h"

#include "ScriptCommandKeys.h"

#include "FileName.h"

#include <QDir>

#include <algorithm>

namespace {

const QString commandKey = QStringLiteral("command");
const QString pathsKey = QStringLiteral("paths");
const QString argumentsKey = QStringLiteral("arguments");
const QString openCommand = QStringLiteral("open");
const QString dropFilesCommand = QStringLiteral("drop files");

Result<void> refuse(const QString &reason)
{
    return Result<void>::failure(reason);
}

Result<QStringList> absolutePaths(const PlistValue &value, const QString &key)
{
    // An empty list passes; one bad entry refuses the whole list, so ["/a/b.pdf", "c.pdf"] yields
    // no paths at all.
    if (!value.isArray())
        return Result<QStringList>::failure(QStringLiteral("\"%1\" is not a list of paths").arg(key));
    QStringList paths;
    for (const PlistValue &item : value.toArray()) {
        // Worked out before the entry's type is known; the test below refuses what is neither text
        // nor data.
        const QString path = item.isData() ? FileName::fromSystem(item.toData()) : item.toString();
        if (!(item.isString() || item.isData()) || !QDir::isAbsolutePath(path))
            return Result<QStringList>::failure(QStringLiteral("\"%1\" holds an entry that is not an absolute path").arg(key));
        paths.append(path);
    }
    return paths;
}

// A path travels as text when its bytes are UTF-8, else as the bytes themselves: the message is
// XML, which can carry no other bytes.
PlistValue pathsMessage(const QStringList &paths)
{
    PlistArray items;
    for (const QString &path : paths)
        items.push_back(FileName::isText(path) ? PlistValue(path) : PlistValue(FileName::toSystem(path)));
    return items;
}

// The arguments of a checked message, every path held as a path again.
PlistDictionary withPathsAsText(PlistDictionary arguments)
{
    const QString &key = ScriptCommandKey::filePathList;
    // The result is taken without a test, so this may only run on arguments that checkArguments()
    // has passed.
    if (arguments.contains(key))
        arguments.set(key, PlistValue::fromStringList(absolutePaths(arguments.value(key), key).value()));
    return arguments;
}

bool isOneOf(const QString &key, std::initializer_list<QString> keys)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

} // namespace

VarnickRequest VarnickRequest::openFiles(QStringList paths)
{
    VarnickRequest request;
    request.kind_ = Kind::OpenFiles;
    request.paths_ = std::move(paths);
    return request;
}

VarnickRequest VarnickRequest::dropFiles(PlistDictionary arguments)
{
    VarnickRequest request;
    request.kind_ = Kind::DropFiles;
    request.arguments_ = std::move(arguments);
    return request;
}

PlistDictionary VarnickRequest::toMessage() const
{
    if (kind_ == Kind::OpenFiles)
        return {{commandKey, openCommand}, {pathsKey, pathsMessage(paths_)}};
    // A copy, since the paths are rewritten for the channel while the request keeps its own.
    PlistDictionary arguments = arguments_;
    if (arguments.contains(ScriptCommandKey::filePathList))
        arguments.set(ScriptCommandKey::filePathList, pathsMessage(arguments.value(ScriptCommandKey::filePathList).toStringList()));
    return {{commandKey, dropFilesCommand}, {argumentsKey, arguments}};
}

Result<void> VarnickRequest::checkArguments(const PlistDictionary &arguments)
{
    using namespace ScriptCommandKey;
    // No argument is required: an empty dictionary passes. The first bad entry ends the check.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &key = arguments.keyAt(i);
        const PlistValue &value = arguments.valueAt(i);
        if (key == filePathList) {
            const Result<QStringList> paths = absolutePaths(value, key);
            if (!paths)
                return refuse(paths.error());
        } else if (isOneOf(key, {toPrinter, printOption, profileName})) {
            // Only the type is checked here; whether the option text parses as a dictionary is
            // not.
            if (!value.isString())
                return refuse(QStringLiteral("\"%1\" is not a text").arg(key));
        } else if (isOneOf(key, {isSameSettingForNext, isUseServerSetting, isWriteToFile, isPrintWithoutDlg,
                                 isPassPrintOrderDlg})) {
            if (!value.isBoolean())
                return refuse(QStringLiteral("\"%1\" is not a boolean").arg(key));
        } else {
            // A new argument needs a branch above, or fromMessage() refuses each message that
            // carries it.
            return refuse(QStringLiteral("\"%1\" is not an argument of \"drop files\"").arg(key));
        }
    }
    return {};
}

Result<VarnickRequest> VarnickRequest::fromMessage(const PlistDictionary &message)
{
    const QString command = message.value(commandKey).toString();
    // Each command allows one payload key, so "open" with "arguments" is refused. An unknown
    // command is held to "arguments" as well: one sent with "paths" is reported as an unexpected
    // key, not as an unknown command.
    const QString payloadKey = command == openCommand ? pathsKey : argumentsKey;
    for (const QString &key : message.keys())
        if (key != commandKey && key != payloadKey)
            return Result<VarnickRequest>::failure(QStringLiteral("unexpected key \"%1\"").arg(key));
    if (command == openCommand) {
        // Not const, so that the list can be moved into the request below.
        Result<QStringList> paths = absolutePaths(message.value(pathsKey), pathsKey);
        if (!paths)
            return Result<VarnickRequest>::failure(paths.error());
        return openFiles(std::move(paths).value());
    }
    if (command == dropFilesCommand) {
        const PlistValue &arguments = message.value(argumentsKey);
        if (!arguments.isDictionary())
            return Result<VarnickRequest>::failure(QStringLiteral("\"arguments\" is not a dictionary"));
        const Result<void> check = checkArguments(arguments.toDictionary());
        if (!check)
            return Result<VarnickRequest>::failure(check.error());
        // The order matters: the conversion relies on the check above having succeeded.
        return dropFiles(withPathsAsText(arguments.toDictionary()));
    }
    return Result<VarnickRequest>::failure(QStringLiteral("unknown command \"%1\"").arg(command));
}
