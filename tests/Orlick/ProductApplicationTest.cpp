#include "ProductApplication.h"

#include "FileName.h"
#include "PropertyList.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace {

enum class Executable { Missing, NotExecutable, NotAProgram };

struct StartCase {
    const char *name;
    Executable executable;
};

// A product application whose executable cannot be started, in one of the ways it can fail.
class ProductApplicationStart : public ::testing::TestWithParam<StartCase> {
protected:
    void SetUp() override
    {
        const QDir contents(dir.filePath("VQ Tamsel for Broken.app/Contents"));
        ASSERT_TRUE(contents.mkpath("MacOS"));
        ASSERT_TRUE(PropertyList::writeFile(contents.filePath("Info.plist"),
                                            PlistDictionary{{"CFBundleExecutable", "Varnick"}})
                        .ok());
        if (GetParam().executable == Executable::Missing)
            return;
        QFile program(contents.filePath("MacOS/Varnick"));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("not a program\n");
        program.close();
        if (GetParam().executable == Executable::NotAProgram)
            program.setPermissions(program.permissions() | QFile::ExeOwner);
    }
    QString bundlePath() const { return dir.filePath("VQ Tamsel for Broken.app"); }

    QTemporaryDir dir;
};

} // namespace

TEST_P(ProductApplicationStart, FailsWithAReason)
{
    const Result<void> opened = ProductApplication(bundlePath()).openDocuments({"/tmp/handover", "/tmp/a.pdf"});
    ASSERT_FALSE(opened.ok());
    EXPECT_TRUE(opened.error().contains(bundlePath())) << opened.error().toStdString();
}

INSTANTIATE_TEST_SUITE_P(All, ProductApplicationStart,
                         ::testing::Values(StartCase{"Missing", Executable::Missing},
                                           StartCase{"NotExecutable", Executable::NotExecutable},
                                           StartCase{"NotAProgram", Executable::NotAProgram}),
                         [](const ::testing::TestParamInfo<StartCase> &c) { return std::string(c.param.name); });

// The fixture's recording program as a product: it gets each argument as the bytes of its file's
// name, a name that is not UTF-8 too, and is started detached, so no ended child of this process
// is left for it to reap.
TEST(ProductApplication, StartsTheProgramDetachedWithTheArgumentsExactBytes)
{
    QTemporaryDir scratch;
    const QString record = scratch.filePath("record");
    qputenv("ORLICK_RECORD_FILE", QFile::encodeName(record));
    const QByteArray byteNamed = QFile::encodeName(scratch.path()) + "/caf\xe9.pdf";
    const QList<QByteArray> arguments{"/tmp/handover", byteNamed, "/tmp/plain \xc3\xa9t\xc3\xa9.pdf", "-not-an-option"};
    QStringList documents;
    for (const QByteArray &argument : arguments)
        documents.append(FileName::fromSystem(argument));

    const Result<void> opened =
        ProductApplication(QStringLiteral(ORLICK_FIXTURE_BUNDLE "/Contents/Resources/VQ Tamsel for Alpha.app"))
            .openDocuments(documents);
    qunsetenv("ORLICK_RECORD_FILE");

    ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(record) && waited.elapsed() < 10000)
        QThread::msleep(20);
    QFile recorded(record);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    QList<QByteArray> received = recorded.readAll().split('\0');
    received.removeLast();
    EXPECT_EQ(received, arguments);
    // A program started as a child would be left here as an ended child once it exits.
    for (waited.restart(); waited.elapsed() < 500; QThread::msleep(20)) {
        int status = 0;
        ASSERT_LE(::waitpid(-1, &status, WNOHANG), 0);
    }
}
