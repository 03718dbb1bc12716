/*
 * Leads from an applet's own program to the launch it stands for: scriptOfProgram finds and parses
 * the script in the bundle, and startFor turns the parsed script and the documents into a program
 * path and an argument list. Nothing is started here; the caller runs the result.
 */
#include "Droplet.h"

#include "ClassicPathResolver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

Result<AppletScript> Droplet::scriptOfProgram(const QString &programPath)
{
    const QString path = QFileInfo(programPath).absolutePath() + QStringLiteral("/../Resources/Script.txt");
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return Result<AppletScript>::failure(QStringLiteral("cannot read \"%1\"").arg(path));
    // One byte beyond the limit is enough for the reader to refuse an oversized file, without
    // loading all of it.
    const QByteArray bytes = file.read(AppletScriptReader::maximumSize + 1);
    return AppletScriptReader::read(bytes);
}

Result<Droplet::Start> Droplet::startFor(const AppletScript &script, const QStringList &documents)
{
    const QString bundle = ClassicPathResolver::toPath(script.application);
    const QString program = bundle + QStringLiteral("/Contents/MacOS/Varnick");
    // An empty bundle must be tested itself: the program would then be the absolute path
    // /Contents/MacOS/Varnick.
    if (bundle.isEmpty() || !QFileInfo(program).isExecutable())
        return Result<Start>::failure(QStringLiteral("no Varnick at \"%1\"").arg(script.application));
    QStringList arguments{QStringLiteral("--drop-files"),
                          QStringLiteral("--printer"), script.printer,
                          QStringLiteral("--option"), script.option,
                          QStringLiteral("--profile"), script.profile,
                          QStringLiteral("--currentTab"), QString::number(script.tabIndex)};
    for (const QString &flag : script.flags)
        arguments << QStringLiteral("--") + flag;
    arguments << QStringLiteral("--");
    for (const QString &document : documents)
        arguments << QDir::current().absoluteFilePath(document);
    return Start{program, arguments};
}
