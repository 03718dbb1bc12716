/*
 * Checks the script reader against one complete script written by hand. The other inputs are
 * mostly that text with a piece swapped, so a refusal can be tied to a single change. Accepted
 * scripts are compared term by term, refused ones by the line number their error starts with.
 * Lines are counted by carriage returns, so the line feeds inside the option text do not shift the
 * numbers.
 */
#include "AppletScriptReader.h"

#include <gtest/gtest.h>

namespace {

// The settings window's script for a bundle applet, three flags on, written out by hand. The
// option text holds line feeds, as XML property-list text does.
const QByteArray bundleScript =
    "on open (theList)\r\r"
    "\tset theProfile to \"Gloss \\\"A\\\" \\\\ 1\"\r"
    "\tset thePrinter to \"127.0.0.2\thttp\tPX100-Press1\t13\t0\tDaily\"\r"
    "\tset theTabIndex to 0\r"
    "\tset theOption to \"\"\r"
    "\tset theOption to theOption & \"<?xml version=\\\"1.0\\\"?>\n<dict/>\n\"\r"
    "\tignoring application responses\r"
    "\tset thisItemList to {}\r"
    "\trepeat with thisObj in theList\r"
    "\t\tset end of thisItemList to thisObj as alias\r"
    "\tend repeat\r"
    "\ttell application \"Disk:opt:Varnick.app:\"\r"
    "\t\tactivate\r"
    "\t\tdrop files every item of thisItemList option theOption printer thePrinter profile theProfile currentTab "
    "theTabIndex with useServerSettings , writeToFile and applyToAllFiles\r"
    "\tend tell\r\tend ignoring\r\rend open\r";

// Replacing text that is not there would silently give back the script unchanged, and a case would
// then test nothing; the check makes that visible. Every occurrence is replaced, so the searched
// text should be specific.
QByteArray replaced(QByteArray script, const QByteArray &from, const QByteArray &to)
{
    EXPECT_TRUE(script.contains(from)) << from.toStdString();
    return script.replace(from, to);
}

} // namespace

// Covers the unescaping as well: in the profile, a backslash before a quote gives the quote, and
// two backslashes give one. Tabs in the printer and line feeds in the option come through as they
// are.
TEST(AppletScriptReader, ReadsTheTermsOfABundleApplet)
{
    const Result<AppletScript> script = AppletScriptReader::read(bundleScript);
    ASSERT_TRUE(script) << script.error().toStdString();
    EXPECT_EQ(script->profile, "Gloss \"A\" \\ 1");
    EXPECT_EQ(script->printer, "127.0.0.2\thttp\tPX100-Press1\t13\t0\tDaily");
    EXPECT_EQ(script->tabIndex, 0);
    EXPECT_EQ(script->option, "<?xml version=\"1.0\"?>\n<dict/>\n");
    EXPECT_TRUE(script->bundleForm);
    EXPECT_EQ(script->application, "Disk:opt:Varnick.app:");
    EXPECT_EQ(script->flags, QStringList({"useServerSettings", "writeToFile", "applyToAllFiles"}));
}

TEST(AppletScriptReader, ReadsAnAppletThatIsNoBundleAndTheFlagForms)
{
    // The form without a bundle has no loop that gathers the items and passes theList straight to
    // the command. Both places must change together to make a consistent script.
    QByteArray plain = replaced(bundleScript, "\tset thisItemList to {}\r\trepeat with thisObj in theList\r"
                                              "\t\tset end of thisItemList to thisObj as alias\r\tend repeat\r", "");
    plain = replaced(plain, "every item of thisItemList", "every item of theList");
    // The separators depend on the count: one flag follows " with ", two are joined by " and ",
    // and from three on " , " stands between all but the last pair. With no flags the command
    // simply ends after the tab index.
    const struct {
        QByteArray flags;
        QStringList expected;
    } cases[] = {
        {"", {}},
        {" with direct", {"direct"}},
        {" with direct and passPrintOrderDlg", {"direct", "passPrintOrderDlg"}},
        {" with useServerSettings , writeToFile , applyToAllFiles , direct and passPrintOrderDlg",
         AppletScriptReader::flagOrder()},
    };
    for (const auto &c : cases) {
        const Result<AppletScript> script = AppletScriptReader::read(
            replaced(plain, " with useServerSettings , writeToFile and applyToAllFiles", c.flags));
        ASSERT_TRUE(script) << c.flags.toStdString() << ": " << script.error().toStdString();
        EXPECT_FALSE(script->bundleForm);
        EXPECT_EQ(script->flags, c.expected) << c.flags.toStdString();
    }
}

TEST(AppletScriptReader, RefusesAnythingElseNamingTheLine)
{
    const QByteArray flags = " with useServerSettings , writeToFile and applyToAllFiles";
    const struct {
        const char *what;
        QByteArray script;
        const char *line;
    } cases[] = {
        {"line feeds for carriage returns", QByteArray(bundleScript).replace('\r', '\n'), "line 1 "},
        {"another handler", replaced(bundleScript, "on open (theList)", "on run (theList)"), "line 1 "},
        {"an escape the writer never makes", replaced(bundleScript, "Gloss \\\"A", "Gloss \\nA"), "line 3 "},
        {"a tab index that is no number", replaced(bundleScript, "theTabIndex to 0", "theTabIndex to x"), "line 5 "},
        {"a tab index too long", replaced(bundleScript, "theTabIndex to 0", "theTabIndex to 99999999999"), "line 5 "},
        {"a command of another application", replaced(bundleScript, "\t\tactivate\r", "\t\tquit\r"), "line 14 "},
        {"an unknown flag", replaced(bundleScript, flags, " with removeAll"), "line 15 "},
        {"flags out of order", replaced(bundleScript, flags, " with direct and useServerSettings"), "line 15 "},
        {"a flag twice", replaced(bundleScript, flags, " with direct and direct"), "line 15 "},
        {"the last flag joined by a comma", replaced(bundleScript, flags, " with direct , passPrintOrderDlg"), "line 15 "},
        {"a first flag without \" with \"", replaced(bundleScript, flags, " and direct"), "line 15 "},
        {"a string never closed", bundleScript.left(bundleScript.indexOf("Disk:") + 4), "line 13 "},
        {"text after the end", bundleScript + "do shell script \"x\"\r", "line 20 "},
        {"text cut short", bundleScript.chopped(1), "line 19 "},
    };
    for (const auto &c : cases) {
        const Result<AppletScript> script = AppletScriptReader::read(c.script);
        // Stops before error() is asked of a result that holds a script.
        ASSERT_FALSE(script) << c.what;
        EXPECT_TRUE(script.error().startsWith(QLatin1String(c.line))) << c.what << ": " << script.error().toStdString();
    }
}

TEST(AppletScriptReader, RefusesTextThatIsNotUtf8OrTooLarge)
{
    // The byte FF occurs nowhere in valid UTF-8.
    EXPECT_FALSE(AppletScriptReader::read(replaced(bundleScript, "Gloss", "Gl\xff" "oss")));
    QByteArray large = bundleScript;
    // The filler goes inside the option's quotes, so the script keeps its form and only its size
    // can be refused. The filler alone has the maximum size, and the script around it takes the
    // total over.
    large.insert(large.indexOf("<dict/>"), QByteArray(AppletScriptReader::maximumSize, 'x'));
    const Result<AppletScript> script = AppletScriptReader::read(large);
    ASSERT_FALSE(script);
    EXPECT_TRUE(script.error().contains("larger than")) << script.error().toStdString();
}
