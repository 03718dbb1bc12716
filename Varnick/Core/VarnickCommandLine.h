#pragma once

#include "Result.h"
#include "VarnickRequest.h"

#include <QString>
#include <QStringList>

// The arguments of the program. `Varnick DOCUMENT...` opens documents, as a drop on the icon
// does; `Varnick --drop-files [--printer LINE] [--option XML] [--profile NAME] [--currentTab N]
// [--applyToAllFiles] [--useServerSettings] [--writeToFile] [--direct] [--passPrintOrderDlg]
// DOCUMENT...` is the scripting command "drop files" that an applet sends.
class VarnickCommandLine {
public:
    // The request of the arguments (the program's name left out), documents made absolute
    // against the folder given. Anything malformed is refused whole, with a message for the user.
    static Result<VarnickRequest> parse(const QStringList &arguments, const QString &currentFolder);
    static QString usage();
};
