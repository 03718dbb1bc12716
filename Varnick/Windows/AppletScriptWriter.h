#pragma once

#include <QString>
#include <QStringList>

// The script of a saved applet: on documents dropped on it, it tells the application to activate
// and sends it "drop files" with them and the applet's destination, profile, settings and flags.
// Lines end with a carriage return; the texts are placed in double-quoted strings escaped for the
// script language.
class AppletScriptWriter {
public:
    struct Terms {
        QString profile;
        QString printer;             // one destination line
        QString option;              // XML property-list text in job-ticket keyword form
        QString application;         // the classic path of the application's bundle
        bool bundleForm = true;      // an applet that is an application bundle
        // Which flags are on, in the script's order.
        bool useServerSettings = false;
        bool writeToFile = false;
        bool applyToAllFiles = false;
        bool direct = false;
        bool passPrintOrderDlg = false;
    };

    static QString script(const Terms &terms);
};
