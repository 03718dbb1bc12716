/*
 * Looks up dictionaries among a bundle's resources and sets dictionary entries from values that
 * may be missing. The fixture writes a small bundle with one good dictionary, one array and one
 * damaged file, and the tests ask for them by name without the extension. Whatever can't be read
 * as a dictionary must give an empty optional.
 */
#include "DictionaryUtil.h"

#include "Bundle.h"
#include "PropertyList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace {

class DictionaryNamedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString resources = dir.path() + "/Test.app/Contents/Resources";
        ASSERT_TRUE(QDir().mkpath(resources));
        ASSERT_TRUE(PropertyList::writeFile(resources + "/FileType_PDF.plist", table).ok());
        ASSERT_TRUE(PropertyList::writeFile(resources + "/List.plist", PlistArray{PlistValue("a")}).ok());
        QFile broken(resources + "/Broken.plist");
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("<plist><dict><key>x");
        broken.close();
        // Made last, so the resources are on disk whenever the bundle looks for them.
        bundle = std::make_unique<Bundle>(dir.path() + "/Test.app");
    }

    QTemporaryDir dir;
    std::unique_ptr<Bundle> bundle;
    const PlistDictionary table{{"FileTypeInfo", PlistDictionary{{"extension", "pdf"}}}, {"order", 1}};
};

TEST_F(DictionaryNamedTest, ReadsTheBundlesDictionaryResource)
{
    const auto read = DictionaryNamed("FileType_PDF", bundle.get());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, table);
}

class DictionaryNamedMissing : public DictionaryNamedTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(DictionaryNamedMissing, GivesNothing)
{
    EXPECT_FALSE(DictionaryNamed(QString::fromUtf8(GetParam()), bundle.get()).has_value());
}

// No name, no such file, a file whose top level is an array, and XML that breaks off inside a key.
INSTANTIATE_TEST_SUITE_P(Names, DictionaryNamedMissing, ::testing::Values("", "Missing", "List", "Broken"));

TEST_F(DictionaryNamedTest, NoBundleGivesNothing)
{
    EXPECT_FALSE(DictionaryNamed("FileType_PDF", nullptr).has_value());
}

TEST(SetIfObjectForKey, SetsOnlyAValue)
{
    PlistDictionary options{{"Duplex", "True"}};
    // A null value neither removes the key that is there nor adds the one that is not.
    SetIfObjectForKey(options, PlistValue(), "Duplex");
    SetIfObjectForKey(options, PlistValue(), "Copies");
    EXPECT_EQ(options, (PlistDictionary{{"Duplex", "True"}}));
    SetIfObjectForKey(options, PlistValue("False"), "Duplex");
    EXPECT_EQ(options.value("Duplex").toString(), "False");
}

} // namespace
