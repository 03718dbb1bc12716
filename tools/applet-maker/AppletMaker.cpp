/*
 * Turns a saved script into an applet bundle at a place named in a path file, and writes a desktop
 * entry that starts it for the application's document types. make() checks its inputs first, then
 * builds the bundle in a temporary folder beside the place and prepares the entry, so failures up
 * to there leave the place untouched. Only then does one rename put the bundle in place, followed
 * by the commit of the entry; if that commit fails, the rename is undone. The helpers hand their
 * errors up as text in a Result.
 */
#include "AppletMaker.h"

#include "AppletScriptReader.h"
#include "DesktopEntry.h"
#include "PlainFile.h"
#include "PropertyList.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// 16,384 bytes, the bound both for the path file and for the application's desktop entry.
constexpr qint64 maximumPathFileSize = 16 * 1024;

template <typename T>
Result<T> refuse(const QString &why)
{
    return Result<T>::failure(why);
}

// NAME of NAME.app; a path without the extension is the name itself.
QString appletName(const QString &appletPath)
{
    // "Daily.app" gives "Daily" and "My.Set.app" gives "My.Set". ".app" gives an empty name, which
    // readAppletPath refuses.
    const QFileInfo info(appletPath);
    return info.suffix() == QLatin1String("app") ? info.completeBaseName() : info.fileName();
}

Result<QString> readAppletPath(const QString &pathFile)
{
    const Result<QByteArray> bytes =
        PlainFile::readAll(pathFile, maximumPathFileSize, PlainFile::Links::Refuse, PlainFile::Owner::CurrentUser);
    if (!bytes)
        return refuse<QString>(bytes.error());
    // Cleaning comes before the checks: it drops a trailing slash, behind which no file name would
    // be found, and resolves ".." parts.
    const QString path = QDir::cleanPath(QString::fromUtf8(bytes.value()));
    // "/" alone has no name and is refused here. A NUL would cut the path short in the system
    // calls.
    if (!path.startsWith(u'/') || path.contains(QChar(0)) || appletName(path).isEmpty())
        return refuse<QString>(QStringLiteral("\"%1\" does not name an applet by its full path").arg(pathFile));
    return path;
}

// What may stand at the applet's place: nothing, a plain file, or an applet made here.
Result<bool> existingAtPlace(const QString &appletPath)
{
    struct stat status {};
    // lstat looks at a link itself, so a symbolic link is neither a plain file nor a folder and is
    // refused below. False only leads to the rename that does not overwrite, so something that
    // appears later is still kept.
    if (::lstat(QFile::encodeName(appletPath).constData(), &status) != 0)
        return false;
    if (S_ISREG(status.st_mode) || (S_ISDIR(status.st_mode) && AppletMaker::isAppletOfOurs(appletPath)))
        return true;
    return refuse<bool>(QStringLiteral("\"%1\" is not an applet; it is left as it is").arg(appletPath));
}

Result<void> writeFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    QFile file(path);
    // NewOnly fails if the file exists already. The flush brings out write errors, such as a full
    // disk, before success is reported.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size() || !file.flush()
        || !file.setPermissions(permissions))
        return refuse<void>(QStringLiteral("cannot write \"%1\": %2").arg(path, file.errorString()));
    return {};
}

Result<void> buildBundle(const QString &contents, const QString &name, const QByteArray &script, const QString &droplet)
{
    if (!QDir().mkpath(contents + QStringLiteral("/MacOS")) || !QDir().mkpath(contents + QStringLiteral("/Resources")))
        return refuse<void>(QStringLiteral("cannot make the folders of \"%1\"").arg(contents));
    // The marker is what isAppletOfOurs looks for, and without it this applet could not be
    // replaced by a later one. The executable's name must match the file written to MacOS below.
    const PlistDictionary info{
        {QStringLiteral("CFBundleExecutable"), name},
        {QStringLiteral("CFBundleName"), name},
        {QStringLiteral("CFBundlePackageType"), QStringLiteral("APPL")},
        {QStringLiteral("CFBundleSignature"), QStringLiteral("dplt")},
        {AppletMaker::appletMarkerKey(), true},
    };
    if (const Result<void> written = PropertyList::writeFile(contents + QStringLiteral("/Info.plist"), info); !written)
        return written;
    QFile program(droplet);
    if (!program.open(QIODevice::ReadOnly))
        return refuse<void>(QStringLiteral("cannot read the droplet program \"%1\"").arg(droplet));
    const QFileDevice::Permissions executable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    if (const Result<void> written = writeFile(contents + QStringLiteral("/MacOS/") + name, program.readAll(), executable);
        !written)
        return written;
    return writeFile(contents + QStringLiteral("/Resources/Script.txt"), script,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

// Puts the built folder at the place, exchanging it with what stood there (which then stands at
// the built folder's path).
bool renameIntoPlace(const QString &built, const QString &place, bool exchange)
{
    // An exchange needs both paths to exist and swaps them in one step, so the place is never
    // empty in between. RENAME_NOREPLACE fails if something has come to stand there since the
    // check.
    return ::renameat2(AT_FDCWD, QFile::encodeName(built).constData(), AT_FDCWD, QFile::encodeName(place).constData(),
                       exchange ? RENAME_EXCHANGE : RENAME_NOREPLACE)
        == 0;
}

void removeAll(const QString &path)
{
    // A link to a folder is removed as a link; the folder it points to keeps its contents.
    if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

} // namespace

const QString &AppletMaker::appletMarkerKey()
{
    static const QString key = QStringLiteral("KWWBZ_QuellinApplet");
    return key;
}

bool AppletMaker::isAppletOfOurs(const QString &path)
{
    // A missing or unreadable Info.plist, or one without the marker set to true, means that the
    // folder is not replaced.
    const Result<PlistDictionary> info =
        PropertyList::readDictionaryFile(path + QStringLiteral("/Contents/Info.plist"), PlainFile::Links::Refuse);
    return info && info->value(appletMarkerKey()).boolValue();
}

Result<QString> AppletMaker::make(const QString &pathFile, const QString &scriptFile) const
{
    const Result<QString> appletPath = readAppletPath(pathFile);
    if (!appletPath)
        return appletPath;
    const Result<QByteArray> script = PlainFile::readAll(scriptFile, AppletScriptReader::maximumSize,
                                                         PlainFile::Links::Refuse, PlainFile::Owner::CurrentUser);
    if (!script)
        return refuse<QString>(script.error());
    // Parsed only to check it: the bundle receives the script's bytes exactly as they were read.
    const Result<AppletScript> parsed = AppletScriptReader::read(script.value());
    if (!parsed)
        return refuse<QString>(parsed.error());
    // Measured in UTF-8 bytes, not characters, because the option is later passed as a single
    // program argument.
    if (parsed->option.toUtf8().size() > maximumOptionBytes)
        return refuse<QString>(QStringLiteral("the applet's settings are longer than one argument can be (%1 bytes)")
                                   .arg(maximumOptionBytes));
    const Result<QByteArray> applicationEntry = PlainFile::readAll(sources_.applicationEntry, maximumPathFileSize,
                                                                   PlainFile::Links::Follow);
    const QString mimeTypes = applicationEntry ? DesktopEntry::mimeTypesOf(applicationEntry.value()) : QString();
    if (mimeTypes.isEmpty())
        return refuse<QString>(QStringLiteral("no document types in \"%1\"").arg(sources_.applicationEntry));

    const QString place = appletPath.value();
    // Kept for later: it chooses between exchange and plain rename, and tells how to undo that
    // step.
    const Result<bool> replacing = existingAtPlace(place);
    if (!replacing)
        return refuse<QString>(replacing.error());
    const QString name = appletName(place);
    // Beside the place, so that both are on one file system, which a rename requires.
    // "/a/Daily.app" is built in "/a/.Daily.app-" plus six random characters, and the folder goes
    // on every return.
    QTemporaryDir built(QFileInfo(place).absolutePath() + QStringLiteral("/.") + QFileInfo(place).fileName()
                        + QStringLiteral("-XXXXXX"));
    if (!built.isValid())
        return refuse<QString>(QStringLiteral("cannot build beside \"%1\": %2").arg(place, built.errorString()));
    // QTemporaryDir makes its folder accessible to the owner alone, so the bundle is a folder
    // inside it with ordinary permissions.
    const QString bundle = built.filePath(QStringLiteral("applet"));
    if (const Result<void> done = buildBundle(bundle + QStringLiteral("/Contents"), name, script.value(),
                                              sources_.dropletProgram);
        !done)
        return refuse<QString>(done.error());

    if (!QDir().mkpath(sources_.applicationsFolder))
        return refuse<QString>(QStringLiteral("cannot make \"%1\"").arg(sources_.applicationsFolder));
    // QSaveFile writes to a temporary file until commit(); a return before that leaves an earlier
    // entry as it was.
    QSaveFile entry(sources_.applicationsFolder + u'/' + DesktopEntry::fileNameFor(place));
    const QByteArray entryText =
        DesktopEntry::text(name, place + QStringLiteral("/Contents/MacOS/") + name, mimeTypes).toUtf8();
    if (!entry.open(QIODevice::WriteOnly) || entry.write(entryText) != entryText.size())
        return refuse<QString>(QStringLiteral("cannot write \"%1\": %2").arg(entry.fileName(), entry.errorString()));

    if (!renameIntoPlace(bundle, place, replacing.value()))
        return refuse<QString>(QStringLiteral("cannot put the applet at \"%1\": %2").arg(place, qt_error_string(errno)));
    // Committed last, so that a new entry never points to an applet that could not be put in
    // place.
    if (!entry.commit()) {
        // Back as it was: the earlier applet (now at the built path) returns, or the new one goes.
        if (replacing.value())
            renameIntoPlace(bundle, place, true);
        else
            removeAll(place);
        return refuse<QString>(QStringLiteral("cannot write \"%1\": %2").arg(entry.fileName(), entry.errorString()));
    }
    // What stood at the place before, if anything, now stands at the built path.
    removeAll(bundle);
    return place;
}
