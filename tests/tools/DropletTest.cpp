// The program of a saved applet: its script's application found again from its classic path, and
// the Varnick start it becomes.
#include "ClassicPathResolver.h"
#include "Droplet.h"
#include "StringUtil.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DropletStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A Varnick bundle whose program records its arguments, one a line.
        bundle = scratch.filePath("Tools: \"x\"/Varnick.app");
        // The folder name holds a colon, a space and quotes on purpose: a colon separates the
        // parts of a classic path, so it has to be written differently there, and quotes need
        // escaping inside a script's text.
        ASSERT_TRUE(QDir().mkpath(bundle + "/Contents/MacOS"));
        QFile program(bundle + "/Contents/MacOS/Varnick");
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        // The output goes beside the program, found through $0, so the working directory of the
        // caller does not matter. An empty argument leaves a blank line.
        program.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\n");
        program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        script.profile = "Gloss \"A\"";
        script.printer = "127.0.0.2\thttp\tPX100-Press1\t13\t0\t";
        script.option = "<dict/>\n";
        script.application = toClassicPath(bundle);
        script.flags = QStringList{"applyToAllFiles", "direct"};
    }

    QTemporaryDir scratch;
    QString bundle;
    AppletScript script;
};

} // namespace

TEST_F(DropletStart, TheClassicPathLeadsBackToTheBundle)
{
    ASSERT_FALSE(script.application.isEmpty());
    // The colon within "Tools: \"x\"" turns into a slash, and the closing colon marks a folder.
    EXPECT_TRUE(script.application.endsWith(":Tools/ \"x\":Varnick.app:")) << script.application.toStdString();
    // The expected side is canonical because the temporary folder itself may be reached through a
    // symbolic link.
    EXPECT_EQ(ClassicPathResolver::toPath(script.application), QFileInfo(bundle).canonicalFilePath());
    EXPECT_EQ(ClassicPathResolver::toPath(toClassicPath(scratch.path())), QFileInfo(scratch.path()).canonicalFilePath());
    // A volume that does not exist, an empty path, a ".." part and a missing child each give an
    // empty path, not a nearby match.
    for (const QString &unknown : {QString("No Such Volume:tmp:"), QString(""), script.application + "..:",
                                   script.application + "Missing:"})
        EXPECT_TRUE(ClassicPathResolver::toPath(unknown).isEmpty()) << unknown.toStdString();
}

TEST_F(DropletStart, BecomesTheDropFilesCommandOfItsScript)
{
    // The second document begins with a dash after its folder, and the expected "--" keeps
    // documents apart from options whatever their names.
    const Result<Droplet::Start> start = Droplet::startFor(script, {"/docs/a.pdf", "/docs/-b.ps"});
    ASSERT_TRUE(start) << start.error().toStdString();
    EXPECT_EQ(start->program, QFileInfo(bundle).canonicalFilePath() + "/Contents/MacOS/Varnick");
    EXPECT_EQ(start->arguments, QStringList({"--drop-files", "--printer", script.printer, "--option", "<dict/>\n",
                                             "--profile", "Gloss \"A\"", "--currentTab", "0", "--applyToAllFiles",
                                             "--direct", "--", "/docs/a.pdf", "/docs/-b.ps"}));

    // The bundle folder still stands and still resolves; only its executable is gone, and that
    // alone must make the start fail.
    QFile::remove(bundle + "/Contents/MacOS/Varnick");
    EXPECT_FALSE(Droplet::startFor(script, {"/docs/a.pdf"}));
}

// The built program inside an applet: with documents it replaces itself by Varnick, without it
// does nothing.
TEST_F(DropletStart, TheAppletProgramStartsVarnickOnlyWithDocuments)
{
    const QString applet = scratch.filePath("Daily.app/Contents");
    ASSERT_TRUE(QDir().mkpath(applet + "/MacOS") && QDir().mkpath(applet + "/Resources"));
    const QString program = applet + "/MacOS/Daily";
    // QFile::copy carries the permissions over, so the copy can be executed.
    ASSERT_TRUE(QFile::copy(TestEnvironment::buildDir()
                                + "/Varnick.app/Contents/Resources/KWWBZ_Quellin.app/Contents/Resources/droplet",
                            program));
    QFile scriptFile(applet + "/Resources/Script.txt");
    ASSERT_TRUE(scriptFile.open(QIODevice::WriteOnly));
    // The script has carriage returns as line ends, and the quotes in the bundle's path are
    // escaped as a script string needs them.
    scriptFile.write(QByteArray("on open (theList)\r\r\tset theProfile to \"\"\r\tset thePrinter to \"P\"\r"
                                "\tset theTabIndex to 0\r\tset theOption to \"\"\r\tset theOption to theOption & \"\"\r"
                                "\tignoring application responses\r\ttell application \"")
                     + toClassicPath(bundle).toUtf8().replace("\"", "\\\"")
                     + "\"\r\t\tactivate\r\t\tdrop files every item of theList option theOption printer thePrinter "
                       "profile theProfile currentTab theTabIndex\r\tend tell\r\tend ignoring\r\rend open\r");
    scriptFile.close();
    const QString recorded = bundle + "/Contents/MacOS/arguments";

    EXPECT_EQ(QProcess::execute(program, {}), 0);
    EXPECT_FALSE(QFileInfo::exists(recorded));
    QProcess run;
    // "a.pdf" is relative and is never created: the argument recorded below must be the full path
    // built from this working directory.
    run.setWorkingDirectory(scratch.path());
    run.start(program, {"a.pdf"});
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    QFile arguments(recorded);
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    // The empty option and profile are still passed, each seen as a blank line after its name.
    EXPECT_EQ(arguments.readAll(), "--drop-files\n--printer\nP\n--option\n\n--profile\n\n--currentTab\n0\n--\n"
                                       + QFile::encodeName(QFileInfo(scratch.path()).canonicalFilePath()) + "/a.pdf\n");
}
