#include "ProductApplication.h"

#include "PropertyList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
