#pragma once

#include <QString>

// The desktop entry that lets a file manager start an applet with documents ("open with", a drop
// on its icon): quoting and escaping as the desktop-entry format asks.
class DesktopEntry {
public:
    // The entry's text: Name the applet's name, Exec the program quoted and "%F", the MIME types.
    static QString text(const QString &name, const QString &program, const QString &mimeTypes);
    // The entry's file name for the applet at the path: the same path always gives the same name.
    static QString fileNameFor(const QString &appletPath);
    // The folder of the user's entries: $XDG_DATA_HOME/applications (~/.local/share by default).
    static QString applicationsFolder();
    // The value of the MimeType key of an entry's text; empty when it has none.
    static QString mimeTypesOf(const QByteArray &entryText);
};
