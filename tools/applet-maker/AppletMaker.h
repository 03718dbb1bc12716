#pragma once

#include "Result.h"

#include <QString>

// Builds a saved applet from the two hand-off files of the settings window: the file naming the
// applet's path and the file holding its script. The applet is a bundle,
//   NAME.app/Contents/Info.plist, MacOS/NAME (the droplet program), Resources/Script.txt,
// built beside its place and renamed into it, with a desktop entry in the user's applications
// folder. Either both are in place or nothing is written.
class AppletMaker {
public:
    // Where the maker's inputs come from besides the two files.
    struct Sources {
        QString dropletProgram;      // copied into each applet
        QString applicationEntry;    // Varnick's desktop entry, for the MIME types
        QString applicationsFolder;  // where the applet's desktop entry goes
    };
    // An option text must fit in one argument of a program (the limit counts its final zero).
    static constexpr qsizetype maximumOptionBytes = 128 * 1024 - 1;
    // The marker of an applet's Info.plist: only such a folder is ever replaced.
    static const QString &appletMarkerKey();

    explicit AppletMaker(Sources sources) : sources_(std::move(sources)) {}

    // The applet's path when it was built; otherwise why not.
    Result<QString> make(const QString &pathFile, const QString &scriptFile) const;

    // Whether the path holds an applet made here (a bundle folder whose Info.plist has the marker).
    static bool isAppletOfOurs(const QString &path);

private:
    Sources sources_;
};
