/*
 * Builds the text of an AppleScript droplet piece by piece. Each text value from Terms goes
 * through quoted() before it is placed in a literal, and flagText() supplies the tail of the drop
 * command. The order of the pieces matters, because the tell block reads variables that the first
 * lines of the handler set.
 */
#include "AppletScriptWriter.h"

#include "EscapeExtensionMethods.h"

namespace {

QString quoted(const QString &text)
{
    return u'"' + EscapeExtensionMethods::escape(text) + u'"';
}

// " with a", " with a and b", " with a , b and c": nothing when no flag is on.
QString flagText(const AppletScriptWriter::Terms &terms)
{
    const std::pair<bool, const char *> flags[] = {
        {terms.useServerSettings, "useServerSettings"}, {terms.writeToFile, "writeToFile"},
        {terms.applyToAllFiles, "applyToAllFiles"},     {terms.direct, "direct"},
        {terms.passPrintOrderDlg, "passPrintOrderDlg"},
    };
    QStringList on;
    for (const auto &[isOn, term] : flags) {
        if (isOn)
            on << QString::fromLatin1(term);
    }
    QString text;
    for (qsizetype i = 0; i < on.size(); ++i) {
        // The first flag is tested before the last, so a single flag gives " with direct" and not
        // " and direct". With three flags on, indexes 0, 1 and 2 take " with ", " , " and " and ".
        text += i == 0 ? QStringLiteral(" with ") : i == on.size() - 1 ? QStringLiteral(" and ") : QStringLiteral(" , ");
        text += on.at(i);
    }
    return text;
}

} // namespace

QString AppletScriptWriter::script(const Terms &terms)
{
    QString script = QStringLiteral("on open (theList)\r\r");
    script += QStringLiteral("\tset theProfile to ") + quoted(terms.profile) + u'\r';
    script += QStringLiteral("\tset thePrinter to ") + quoted(terms.printer) + u'\r';
    script += QStringLiteral("\tset theTabIndex to 0\r");
    script += QStringLiteral("\tset theOption to \"\"\r");
    script += QStringLiteral("\tset theOption to theOption & ") + quoted(terms.option) + u'\r';
    // Inside this block the script does not wait for the application's reply; the matching "end
    // ignoring" comes with the last piece.
    script += QStringLiteral("\tignoring application responses\r");
    if (terms.bundleForm)
        script += QStringLiteral("\tset thisItemList to {}\r\trepeat with thisObj in theList\r"
                                 "\t\tset end of thisItemList to thisObj as alias\r\tend repeat\r");
    // A quote in the application's path would end the string early: it is escaped like the rest.
    script += QStringLiteral("\ttell application ") + quoted(terms.application) + u'\r';
    script += QStringLiteral("\t\tactivate\r");
    script += terms.bundleForm ? QStringLiteral("\t\tdrop files every item of thisItemList")
                               : QStringLiteral("\t\tdrop files every item of theList");
    script += QStringLiteral(" option theOption printer thePrinter profile theProfile currentTab theTabIndex");
    // Stays on the line of the drop command: no carriage return has been added yet, and the next
    // piece begins with one.
    script += flagText(terms);
    script += QStringLiteral("\r\tend tell\r\tend ignoring\r\rend open\r");
    return script;
}
