/*
 * Turns the argument list into a single request, or into a refusal at the first thing wrong. Qt's
 * parser separates options from documents; parse() then rejects repeated options, makes the
 * documents absolute and picks the kind of request. With --drop-files the options become entries
 * of an argument dictionary, without it the presence of an option is an error. The two term tables
 * serve both for declaring the options and for reading them back.
 */
#include "VarnickCommandLine.h"

#include "PropertyList.h"
#include "ScriptCommandKeys.h"

#include <QCommandLineParser>
#include <QDir>

namespace {

const QString dropFilesOption = QStringLiteral("drop-files");
const QString currentTabOption = QStringLiteral("currentTab");

// A term of the command and the argument key it fills.
struct Term {
    const char *option;
    // Bound, not copied: the table can be set up before the key constants are constructed, since
    // their text is read only when a command line is parsed.
    const QString &key;
};

const Term textTerms[] = {
    {"printer", ScriptCommandKey::toPrinter},
    {"option", ScriptCommandKey::printOption},
    {"profile", ScriptCommandKey::profileName},
};

const Term flagTerms[] = {
    {"applyToAllFiles", ScriptCommandKey::isSameSettingForNext},
    {"useServerSettings", ScriptCommandKey::isUseServerSetting},
    {"writeToFile", ScriptCommandKey::isWriteToFile},
    {"direct", ScriptCommandKey::isPrintWithoutDlg},
    {"passPrintOrderDlg", ScriptCommandKey::isPassPrintOrderDlg},
};

Result<VarnickRequest> refuse(const QString &message)
{
    return Result<VarnickRequest>::failure(message);
}

void addOptions(QCommandLineParser &parser)
{
    parser.addOption(QCommandLineOption(dropFilesOption));
    // Naming a value makes the parser take one, as in "--printer X" or "--printer=X"; the options
    // added without a name are plain switches.
    for (const Term &term : textTerms)
        parser.addOption(QCommandLineOption(QString::fromLatin1(term.option), QString(), QStringLiteral("value")));
    parser.addOption(QCommandLineOption(currentTabOption, QString(), QStringLiteral("index")));
    for (const Term &term : flagTerms)
        parser.addOption(QCommandLineOption(QString::fromLatin1(term.option)));
}

Result<void> checkOptionText(const QString &text)
{
    // The parsed value is used for this check alone; the request carries the text itself.
    const Result<PlistValue> value = PropertyList::fromData(text.toUtf8(), QStringLiteral("--option"));
    if (!value)
        return Result<void>::failure(value.error());
    if (!value->isDictionary())
        return Result<void>::failure(QStringLiteral("--option is not an option dictionary"));
    return {};
}

Result<VarnickRequest> dropFilesRequest(const QCommandLineParser &parser, const QStringList &documents)
{
    PlistDictionary arguments;
    // Without documents the key is left out, not set to an empty list.
    if (!documents.isEmpty())
        arguments.set(ScriptCommandKey::filePathList, PlistValue::fromStringList(documents));
    for (const Term &term : textTerms) {
        if (!parser.isSet(QString::fromLatin1(term.option)))
            continue;
        const QString value = parser.value(QString::fromLatin1(term.option));
        if (term.key == ScriptCommandKey::printOption) {
            const Result<void> check = checkOptionText(value);
            if (!check)
                return refuse(check.error());
        }
        // Stored as text for "option" too, because VrequestCheck
        arguments.set(term.key, value);
    }
    if (parser.isSet(currentTabOption)) {
        // Accepted for the applets' sake, which always send 0; it changes nothing.
        bool isNumber = false;
        // "0" and "-3" pass; "1.5", "x" and numbers beyond int are refused.
        parser.value(currentTabOption).toInt(&isNumber);
        if (!isNumber)
            return refuse(QStringLiteral("--currentTab needs a whole number, not \"%1\"").arg(parser.value(currentTabOption)));
    }
    // A switch not given leaves its key out; false is never stored.
    for (const Term &term : flagTerms)
        if (parser.isSet(QString::fromLatin1(term.option)))
            arguments.set(term.key, true);
    return VarnickRequest::dropFiles(std::move(arguments));
}

} // namespace

Result<VarnickRequest> VarnickCommandLine::parse(const QStringList &arguments, const QString &currentFolder)
{
    QCommandLineParser parser;
    // Lets "-direct" mean --direct; by default Qt would read it as the short options d, i, r, e, c
    // and t.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    addOptions(parser);
    // The parser skips the first element as the program's name, which the caller has left out, so
    // one is put in front. Unlike process(), parse() hands an error back and does not end the
    // program.
    if (!parser.parse(QStringList{QStringLiteral("Varnick")} + arguments))
        return refuse(parser.errorText());
    // optionNames() holds a name once per occurrence, while value() would quietly take the last,
    // so "--printer A --printer B" is caught here.
    for (const QString &name : parser.optionNames())
        if (parser.optionNames().count(name) > 1)
            return refuse(QStringLiteral("--%1 is given more than once").arg(name));

    QStringList documents;
    const QStringList given = parser.positionalArguments();
    documents.reserve(given.size());
    const QDir folder(currentFolder);
    for (const QString &document : given) {
        // An empty path would resolve to the current folder itself.
        if (document.isEmpty())
            return refuse(QStringLiteral("a document path is empty"));
        // From "/home/u", "a.pdf" becomes "/home/u/a.pdf"; an absolute path stays as it is.
        // Whether the document exists is not looked at.
        documents.append(folder.absoluteFilePath(document));
    }

    if (parser.isSet(dropFilesOption))
        return dropFilesRequest(parser, documents);
    if (!parser.optionNames().isEmpty())
        return refuse(QStringLiteral("--%1 belongs to --drop-files").arg(parser.optionNames().first()));
    // No arguments at all also ends here, as an open request with an empty list.
    return VarnickRequest::openFiles(documents);
}

QString VarnickCommandLine::usage()
{
    // Written by hand, not built from the tables: an option added there has to be added here too.
    return QStringLiteral(
        "usage: Varnick [DOCUMENT...]\n"
        "       Varnick --drop-files [--printer LINE] [--option XML] [--profile NAME] [--currentTab N]\n"
        "               [--applyToAllFiles] [--useServerSettings] [--writeToFile] [--direct]\n"
        "               [--passPrintOrderDlg] [--] DOCUMENT...\n");
}
