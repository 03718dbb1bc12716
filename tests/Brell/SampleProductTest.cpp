// The sample product's resources, as the build lays them into Varnick.app, hold together: the
// per-product information names the product, and every product code is five characters.
#include "AppPreference.h"
#include "MemoryCredentialStore.h"
#include "ProductTable.h"
#include "TestEnvironment.h"

#include "Bundle.h"
#include "PropertyList.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

namespace {

// One row for each sample bundle: where it lies, then the answers expected from it. The folder is
// one component of the favourites path, and tabTree is the flag expected in the bundle's
// information dictionary.
struct ProductCase {
    const char *name;
    const char *bundle;
    const char *title;
    const char *folder;
    const char *code;
    bool tabTree;
};

class SampleProducts : public ::testing::TestWithParam<ProductCase> {};

TEST_P(SampleProducts, PerProductInformationIsComplete)
{
    const ProductCase &c = GetParam();
    Bundle bundle(QString::fromUtf8(c.bundle));
    // Defaults, credential store and folders are all the test's own, placed in the scratch folder
    // or in memory, so neither the user's settings nor the registered preferences are involved.
    auto defaults = std::make_shared<UserDefaults>("com.example.sample-product",
                                                   TestEnvironment::scratchFolder() + "/sample-defaults");
    auto store = std::make_shared<MemoryCredentialStore>();
    AppPreference::Folders folders;
    folders.userPreferences = TestEnvironment::scratchFolder() + "/sample-config";
    folders.localLibrary = TestEnvironment::scratchFolder() + "/sample-library";
    const AppPreference preference(bundle, defaults, store, folders);
    EXPECT_EQ(preference.optionWindowTitleWithAppName(), c.title);
    EXPECT_FALSE(preference.nbpTypeWithAppName().isEmpty());
    // Each of these checks two things at once: the product's information names a file, and the
    // bundle contains it. The PPD is looked up with an empty extension, the two tables with
    // "plist".
    EXPECT_FALSE(bundle.pathForResource(preference.ppdFileNameWithAppName(), QString()).isEmpty());
    EXPECT_FALSE(bundle.pathForResource(preference.panesTreeFileNameWithAppName(), "plist").isEmpty());
    EXPECT_FALSE(bundle.pathForResource(preference.convertTableFileNameWithAppName(), "plist").isEmpty());
    // For X100 the one expected path ends in "Press X100/1.0/favorite" below the user preferences
    // folder. The list is compared whole, so a second path would fail the test.
    EXPECT_EQ(preference.favoriteFolderPathArray(false),
              QStringList{folders.userPreferences + "/NORVEL/" + c.folder + "/1.0/favorite"});
    // Exactly one product code is expected, such as "PX100" for X100.
    EXPECT_EQ(preference.supportedIotTypesWithAppName(), QStringList{c.code});
    EXPECT_FALSE(preference.clasicIcon().isNull());
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("VQTabTreeView").boolValue(), c.tabTree);
}

INSTANTIATE_TEST_SUITE_P(Both, SampleProducts, ::testing::Values(
    ProductCase{"X100", VARNICK_SAMPLE_BUNDLE, "VQ Tamsel for X100", "Press X100", "PX100", false},
    ProductCase{"X200", SECOND_SAMPLE_BUNDLE, "VQ Tamsel for X200", "Press X200", "PX200", true}),
    test_support::CaseName());

// The launcher's copy keeps a bundle identifier of its own product, so its user defaults too.
TEST(SampleProduct, TheSecondProductIsItsOwnApplication)
{
    const Bundle second(SECOND_SAMPLE_BUNDLE);
    EXPECT_EQ(second.objectForInfoDictionaryKey("CFBundleIdentifier").toString(), "com.norvel.varnick.X200");
    // The panes tree is read from the second bundle itself, so this also fails if the file is
    // missing there.
    const auto tree = PropertyList::readDictionaryFile(second.pathForResource("PanesTree_X200", "plist"));
    ASSERT_TRUE(tree);
    const PlistArray items = tree->value("items").toArray();
    // A fatal check, because the next line reads the first element.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].toDictionary().value("bundleName").toString(), "Tonquil");
}

TEST(SampleProduct, PrintOrderTextsAreThere)
{
    Bundle bundle(VARNICK_SAMPLE_BUNDLE);
    // A key without a text comes back as the key itself, so a difference shows that the text
    // exists. This also means that a text may not be spelled exactly like its key.
    for (const char *key : {"Order widow title", "Order Add", "Order Delete", "Order Upward", "Order Downward",
                            "Order column title fileName", "Order column title updateTime",
                            "Order column title fileType", "Order column title fileSize",
                            "Order column title folderPath", "none", "DefaultFavorite", "msgFailToSaveApplet",
                            "msgNoCredentialStore", "CurrentSetting", "characterSet_InvalidCharsForFavorite",
                            "Invalid favorite name", "Invalid favorite name2", "Invalid favorite comment"})
        EXPECT_NE(bundle.localizedString(key), key) << key;
}

TEST(SampleProduct, DestinationWindowTextsAreThere)
{
    Bundle bundle(VARNICK_SAMPLE_BUNDLE);
    for (const char *key : {"strAddHttpSetting", "strEditHttpSetting", "msgHttpEmptyHttpSettingName",
                            "msgHttpEmptyProxyAddress", "msgSameHttpSettingExists", "msgHttpCantGetPrinterList"})
        EXPECT_NE(bundle.localizedString(key), key) << key;
    // Printable ASCII, the space included.
    QString printable;
    // Runs from 0x20 to 0x7E, which is 95 characters. The comparison covers the whole string, so
    // the resource must list them in this ascending order with none missing or added.
    for (char c = ' '; c <= '~'; ++c)
        printable.append(QLatin1Char(c));
    EXPECT_EQ(bundle.localizedString("characterSet_isprint"), printable);
}

TEST(SampleProduct, ProductTableCodesAreFiveCharacters)
{
    const auto table = ProductTable::read(Bundle(VARNICK_SAMPLE_BUNDLE));
    ASSERT_TRUE(table);
    // Without this check an empty table would pass, because the loop below would have nothing to
    // test.
    ASSERT_FALSE(table->entries().isEmpty());
    // Goes by index because the key and the value at the same position are both needed; the key
    // names the faulty entry in the failure message.
    for (qsizetype i = 0; i < table->entries().size(); ++i) {
        const PlistDictionary &entry = table->entries().valueAt(i).toDictionary();
        // The length is exact: "PX100" passes, while a code of four or six characters fails.
        EXPECT_EQ(entry.value(ProductTable::matchPrefixKey).toString().size(), 5) << table->entries().keyAt(i).toStdString();
        EXPECT_FALSE(entry.value(ProductTable::iotNameKey).toString().isEmpty());
        EXPECT_FALSE(entry.value(ProductTable::matchProductKey).toString().isEmpty());
    }
}

} // namespace
