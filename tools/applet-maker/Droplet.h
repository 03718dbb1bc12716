#pragma once

#include "AppletScriptReader.h"
#include "Result.h"

#include <QString>
#include <QStringList>

// What an applet does with the documents dropped on it: start the Varnick its script names with
// the script's "drop files" command, `Varnick --drop-files ...`, which hands the command to the
// instance that runs, or runs it itself.
class Droplet {
public:
    struct Start {
        QString program;
        QStringList arguments;
    };
    // The script of the applet whose program is at the path (Contents/Resources/Script.txt).
    static Result<AppletScript> scriptOfProgram(const QString &programPath);
    // The Varnick program of the script's application and its arguments for the documents;
    // refused when the application is not a Varnick bundle.
    static Result<Start> startFor(const AppletScript &script, const QStringList &documents);
};
