// The applet maker as the settings window runs it: the built program with the two hand-off files.
#include "AppletMaker.h"
#include "AppPreference.h"
#include "Bundle.h"
#include "DesktopEntry.h"
#include "Failure.h"
#include "MemoryCredentialStore.h"
#include "PropertyList.h"
#include "TestEnvironment.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray scriptWith(const QByteArray &option, const QByteArray &flags = " with direct")
{
    return "on open (theList)\r\r\tset theProfile to \"Gloss\"\r"
           "\tset thePrinter to \"127.0.0.2\thttp\tPX100-Press1\t13\t0\t\"\r\tset theTabIndex to 0\r"
           "\tset theOption to \"\"\r\tset theOption to theOption & \"" + option + "\"\r"
           "\tignoring application responses\r\tset thisItemList to {}\r\trepeat with thisObj in theList\r"
           "\t\tset end of thisItemList to thisObj as alias\r\tend repeat\r\ttell application \"Disk:Varnick.app:\"\r"
           "\t\tactivate\r\t\tdrop files every item of thisItemList option theOption printer thePrinter profile "
           "theProfile currentTab theTabIndex" + flags + "\r\tend tell\r\tend ignoring\r\rend open\r";
}

// Empty for a file that is absent or can't be opened, so a comparison with expected content fails
// without a separate check.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets a fresh scratch folder. The two hand-off files lie at its top, and the desktop
// entries go below "data", which the maker is given as its XDG data folder, so a run leaves the
// user's own applications menu alone.
class AppletMakerRun : public ::testing::Test {
protected:
    static QString varnickBundle() { return TestEnvironment::buildDir() + "/Varnick.app"; }
    static QString makerProgram()
    {
        return varnickBundle() + "/Contents/Resources/KWWBZ_Quellin.app/Contents/MacOS/KWWBZ_Quellin";
    }
    QString applications() const { return scratch.filePath("data/applications"); }
    // The entry's file name is derived from the applet's full path, so the same path leads to the
    // same entry.
    QString entryOf(const QString &applet) const { return applications() + "/" + DesktopEntry::fileNameFor(applet); }

    // Returns void because ASSERT_TRUE can only be used in such a function; make() returns an exit
    // code and could not hold these checks itself.
    void writeHandOff(const QString &applet, const QByteArray &script)
    {
        for (const auto &[name, bytes] : {std::pair{"path.txt", applet.toUtf8()}, std::pair{"Script.txt", script}}) {
            QFile file(scratch.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }
    // Runs the maker; its exit code, its error output in `said`.
    int make(const QString &applet, const QByteArray &script)
    {
        writeHandOff(applet, script);
        QProcess maker;
        // A changed copy of the environment goes to the child alone; the test process keeps its
        // own.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", scratch.filePath("data"));
        maker.setProcessEnvironment(environment);
        maker.start(makerProgram(), {scratch.filePath("path.txt"), scratch.filePath("Script.txt")});
        EXPECT_TRUE(maker.waitForFinished(30000));
        said = QString::fromLocal8Bit(maker.readAllStandardError());
        // A crash becomes -1, which matches neither the 0 of success nor the 1 of a refusal.
        return maker.exitStatus() == QProcess::NormalExit ? maker.exitCode() : -1;
    }
    // What a folder holds besides the hand-off files and the entries.
    QStringList leftovers(const QString &folder) const
    {
        // Hidden names count too, so a temporary file or folder with a leading dot that the maker
        // left behind would show up.
        QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeAll("path.txt");
        names.removeAll("Script.txt");
        names.removeAll("data");
        return names;
    }

    QTemporaryDir scratch;
    QString said;
};

} // namespace

// Quotes, the dollar sign and the percent sign all have a meaning in the command line of a desktop
// entry. The path has them in both the folder and the applet name, so an entry that fails to
// escape them is caught here.
TEST_F(AppletMakerRun, BuildsTheBundleAndAnEntryThatValidatesForAnAwkwardPath)
{
    const QString folder = scratch.filePath("Odd \"Name\" $HOME 100%");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString applet = folder + "/Gloss \"A\" $PATH 50%.app";
    const QByteArray script = scriptWith("<dict/>\n");
    ASSERT_EQ(make(applet, script), 0) << said.toStdString();

    // The name is the last part of the path without ".app"; the property list, the executable and
    // the entry all have to use it unchanged.
    const QString name = "Gloss \"A\" $PATH 50%";
    const Result<PlistDictionary> info = PropertyList::readDictionaryFile(applet + "/Contents/Info.plist");
    ASSERT_TRUE(info) << info.error().toStdString();
    EXPECT_EQ(info->value("CFBundleExecutable").toString(), name);
    EXPECT_TRUE(QFileInfo(applet + "/Contents/MacOS/" + name).isExecutable());
    EXPECT_EQ(bytesOf(applet + "/Contents/Resources/Script.txt"), script);
    // The finished bundle is the only thing in the folder, so nothing used while building it
    // remains.
    EXPECT_EQ(leftovers(folder), QStringList{"Gloss \"A\" $PATH 50%.app"});

    const QByteArray entry = bytesOf(entryOf(applet));
    EXPECT_TRUE(entry.contains("\nName=" + name.toUtf8() + "\n")) << entry.toStdString();
    // The applet has to accept the same file types as the application, whose own entry serves as
    // the reference.
    EXPECT_EQ(DesktopEntry::mimeTypesOf(entry), DesktopEntry::mimeTypesOf(bytesOf(varnickBundle() + "/Contents/Resources/Varnick.desktop")));
    QProcess validate;
    // Warnings and errors arrive in one stream, so the check for empty output below covers both.
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start("desktop-file-validate", {entryOf(applet)});
    ASSERT_TRUE(validate.waitForFinished(30000)) << "desktop-file-validate (desktop-file-utils) is needed";
    // The output is read here only when the exit code is wrong. On success it is still unread for
    // the next check, which also fails on a warning that leaves the exit code at 0.
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();
    EXPECT_EQ(validate.readAll(), QByteArray());
}

// Every refusal must exit with 1, name its reason and leave the disk as it was. The existing
// folder is called Photos.app but is not an applet, so it must survive with its content.
TEST_F(AppletMakerRun, RefusesAndWritesNothing)
{
    const QString userFolder = scratch.filePath("Photos.app");
    ASSERT_TRUE(QDir().mkpath(userFolder + "/Contents"));
    // Opening the temporary object creates the empty file, and its destruction at the end of the
    // statement closes it.
    QFile(userFolder + "/Contents/keep.jpg").open(QIODevice::WriteOnly);
    const struct {
        const char *what;
        QString applet;
        QByteArray script;
        const char *reason;
    } cases[] = {
        {"a malformed script", scratch.filePath("Bad.app"), scriptWith("<dict/>", " with fast"), "line 15 of the applet script"},
        {"a user's folder at the place", userFolder, scriptWith("<dict/>"), "is not an applet"},
        {"settings longer than one argument", scratch.filePath("Long.app"),
         scriptWith(QByteArray(AppletMaker::maximumOptionBytes + 1, 'x')), "longer than one argument"},
        {"a relative path", "Relative.app", scriptWith("<dict/>"), "full path"},
        {"an applet without a name", scratch.filePath(".app"), scriptWith("<dict/>"), "full path"},
    };
    // All cases share one scratch folder, so something left by one of them would also fail those
    // after it. Photos.app was there from the start and is the only name allowed.
    for (const auto &c : cases) {
        EXPECT_EQ(make(c.applet, c.script), 1) << c.what;
        EXPECT_TRUE(said.contains(QLatin1String(c.reason))) << c.what << ": " << said.toStdString();
        EXPECT_EQ(leftovers(scratch.path()), QStringList{"Photos.app"}) << c.what;
        // The entries' folder must not even be created, since a refusal comes before anything is
        // written.
        EXPECT_FALSE(QFileInfo::exists(applications())) << c.what;
    }
    EXPECT_TRUE(QFileInfo::exists(userFolder + "/Contents/keep.jpg"));
}

// A second run over an applet replaces its script and leaves a single entry, as the path is
// unchanged. A plain file at the place is replaced as well, unlike the folder of the test above.
TEST_F(AppletMakerRun, ReplacesAnEarlierAppletOrAPlainFile)
{
    const QString applet = scratch.filePath("Daily.app");
    ASSERT_EQ(make(applet, scriptWith("<dict/>")), 0) << said.toStdString();
    ASSERT_EQ(make(applet, scriptWith("<dict>2</dict>")), 0) << said.toStdString();
    EXPECT_EQ(bytesOf(applet + "/Contents/Resources/Script.txt"), scriptWith("<dict>2</dict>"));
    EXPECT_EQ(leftovers(scratch.path()), QStringList{"Daily.app"});
    // Two runs for one path give one entry, not two.
    EXPECT_EQ(QDir(applications()).entryList(QDir::Files).size(), 1);

    const QString file = scratch.filePath("Note.app");
    QFile(file).open(QIODevice::WriteOnly);
    ASSERT_EQ(make(file, scriptWith("<dict/>")), 0) << said.toStdString();
    EXPECT_TRUE(AppletMaker::isAppletOfOurs(file));
}

// The hand-off of the settings window with the real maker: its refusal is the user's failure.
TEST_F(AppletMakerRun, AMalformedScriptFailsTheHandOffWithItsMessage)
{
    // The preference object runs inside the test, with its configuration, library and hand-off
    // folders all in the scratch folder; the maker it starts is the one in the build tree.
    Bundle varnick(varnickBundle());
    auto defaults = std::make_shared<UserDefaults>("com.norvel.varnick", scratch.filePath("defaults"));
    AppPreference preference(varnick, defaults, std::make_shared<MemoryCredentialStore>(),
                             {scratch.filePath("config"), scratch.filePath("Library"), scratch.filePath("handoff")});
    // Here the test does not start the maker itself, so the data folder is set in the test's own
    // environment for the maker to inherit.
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratch.filePath("data")));
    try {
        // The first flag has to follow " with ", so " and direct" makes the script malformed.
        preference.makeDroplet(scratch.filePath("Bad.app"), QString::fromUtf8(scriptWith("<dict/>", " and direct")));
        ADD_FAILURE() << "no failure raised";
    } catch (const Failure &failure) {
        // The failure carries the key of a message, not the text the maker printed.
        EXPECT_EQ(failure.reason(), "msgFailToSaveApplet");
    }
    // Reached after a failure too, because it is caught above; otherwise the setting would carry
    // over into later tests.
    qunsetenv("XDG_DATA_HOME");
    EXPECT_FALSE(QFileInfo::exists(scratch.filePath("Bad.app")));
    EXPECT_FALSE(QFileInfo::exists(applications()));
}
