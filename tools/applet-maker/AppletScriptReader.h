#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a saved applet's script carries to Varnick: the "drop files" command's terms and the
// application it is told to. The text values are as the script language reads them (unescaped).
struct AppletScript {
    QString profile;
    QString printer;      // one destination line
    int tabIndex = 0;
    QString option;       // XML property-list text in job-ticket keyword form
    bool bundleForm = false;   // the documents go through "thisItemList" (applets that are bundles)
    QString application;  // the colon-separated classic path of the Varnick bundle
    QStringList flags;    // the flag terms that are on, in the script's order
};

// Reads exactly the applet script that the settings window writes: carriage-return line ends,
// double-quoted strings (which may hold line ends, a backslash escaping a double quote or a
// backslash), the flags in their fixed order with their separators. Anything else is refused with
// a message naming the script's line. The text must be UTF-8 and at most maximumSize bytes.
class AppletScriptReader {
public:
    static constexpr qsizetype maximumSize = 4 * 1024 * 1024;
    // The flag terms in the order the script writes them.
    static const QStringList &flagOrder();

    static Result<AppletScript> read(const QByteArray &text);
};
