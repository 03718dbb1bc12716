#include "ProductApplication.h"

#include "Bundle.h"

#include <QFileInfo>
#include <QProcess>

Result<void> ProductApplication::openDocuments(const QStringList &documents) const
{
    const QString executable = Bundle(bundlePath_).executablePath();
    if (executable.isEmpty() || !QFileInfo(executable).isExecutable())
        return Result<void>::failure(QStringLiteral("no executable in \"%1\"").arg(bundlePath_));
    QProcess process;
    process.setProgram(executable);
    process.setArguments(documents);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached())
        return Result<void>::failure(QStringLiteral("cannot start \"%1\": %2").arg(executable, process.errorString()));
    return {};
}
