/*
 * Reads a property list into a table of named entries and decides which file a pane's definitions
 * come from. forBundle gets the path from filePath and hands it to readFile, which shares its
 * checks with fromData; entry then wraps one stored dictionary for its caller. A null path means
 * that there are no definitions and gives an empty result, while a file that is found but cannot
 * be read gives a failure.
 */
#include "UiDefinition.h"

#include "Bundle.h"
#include "Console.h"
#include "PropertyList.h"

#include <QFileInfo>

namespace {
const QString plugInsMark = QStringLiteral("Contents/PlugIns");
const QString applicationFileKey = QStringLiteral("VQPOD");

QString applicationFolder(const QString &paneBundlePath)
{
    // Both branches return a folder ending in "/": "/Apps/Host.app/Contents/PlugIns/Pane.bundle"
    // gives "/Apps/Host.app/".
    const qsizetype mark = paneBundlePath.indexOf(plugInsMark);
    if (mark < 0)
        return paneBundlePath.endsWith(u'/') ? paneBundlePath : paneBundlePath + u'/';
    return paneBundlePath.left(mark);
}

Result<UiDefinition> fromValue(Result<PlistValue> read, const QString &origin)
{
    if (!read)
        return Result<UiDefinition>::failure(read.error());
    if (!read->isDictionary())
        return Result<UiDefinition>::failure(QStringLiteral("%1 is not a dictionary of UI definitions").arg(origin));
    return UiDefinition(read->toDictionary());
}
}

Result<UiDefinition> UiDefinition::readFile(const QString &path)
{
    return fromValue(PropertyList::readFile(path), path);
}

Result<UiDefinition> UiDefinition::fromData(const QByteArray &data, const QString &origin)
{
    return fromValue(PropertyList::fromData(data, origin), origin);
}

QString UiDefinition::applicationFilePath(const QString &paneBundlePath)
{
    const QString folder = applicationFolder(paneBundlePath);
    const Bundle application(folder);
    const PlistValue name = application.objectForInfoDictionaryKey(applicationFileKey);
    if (!name.isString() || name.toString().isEmpty())
        return QString();
    // The test for ".." looks anywhere in the name, so "a..b" is refused too.
    if (name.toString().contains(u'/') || name.toString().contains(QLatin1String(".."))) {
        Console::line(QStringLiteral("### %1 \"%2\" of %3 is not a plain file name; the pane's own UI.plist is used")
                          .arg(applicationFileKey, name.toString(), folder));
        return QString();
    }
    const QString path = application.resourcePath() + u'/' + name.toString() + QStringLiteral(".plist");
    return QFileInfo(path).isFile() ? path : QString();
}

QString UiDefinition::filePath(const Bundle &paneBundle)
{
    const QString application = applicationFilePath(paneBundle.bundlePath());
    if (!application.isNull())
        return application;
    const QString own = paneBundle.pathForResource(QStringLiteral("UI"), QStringLiteral("plist"));
    // Callers test the path with isNull, so an empty path has to become a null one here.
    return own.isEmpty() ? QString() : own;
}

Result<UiDefinition> UiDefinition::forBundle(const Bundle &paneBundle)
{
    const QString path = filePath(paneBundle);
    if (path.isNull())
        return UiDefinition();
    return readFile(path);
}

std::optional<UiEntry> UiDefinition::entry(const QString &name, const Bundle *bundle) const
{
    const PlistValue *value = entries_.find(name);
    // A missing entry and one of the wrong type look the same to the caller.
    if (!value || !value->isDictionary())
        return std::nullopt;
    return UiEntry(value->toDictionary(), bundle);
}
