// The sample product's resources, as the build lays them into Varnick.app, hold together: the
// per-product information names the product, and every product code is five characters.
#include "AppPreference.h"
#include "MemoryCredentialStore.h"
#include "ProductTable.h"
#include "TestEnvironment.h"

#include "Bundle.h"
#include "UserDefaults.h"

#include <gtest/gtest.h>

namespace {

TEST(SampleProduct, PerProductInformationIsComplete)
{
    Bundle bundle(VARNICK_SAMPLE_BUNDLE);
    auto defaults = std::make_shared<UserDefaults>("com.example.sample-product",
                                                   TestEnvironment::scratchFolder() + "/sample-defaults");
    auto store = std::make_shared<MemoryCredentialStore>();
    AppPreference::Folders folders;
    folders.userPreferences = TestEnvironment::scratchFolder() + "/sample-config";
    folders.localLibrary = TestEnvironment::scratchFolder() + "/sample-library";
    const AppPreference preference(bundle, defaults, store, folders);
    EXPECT_EQ(preference.optionWindowTitleWithAppName(), "VQ Tamsel for X100");
    EXPECT_FALSE(preference.nbpTypeWithAppName().isEmpty());
    EXPECT_FALSE(preference.ppdFileNameWithAppName().isEmpty());
    EXPECT_FALSE(preference.panesTreeFileNameWithAppName().isEmpty());
    EXPECT_FALSE(bundle.pathForResource(preference.convertTableFileNameWithAppName(), "plist").isEmpty());
    EXPECT_EQ(preference.favoriteFolderPathArray(false),
              QStringList{folders.userPreferences + "/NORVEL/Press X100/1.0/favorite"});
    for (const QString &code : preference.supportedIotTypesWithAppName())
        EXPECT_EQ(code.size(), 5) << code.toStdString();
    EXPECT_FALSE(preference.clasicIcon().isNull());
}

TEST(SampleProduct, PrintOrderTextsAreThere)
{
    Bundle bundle(VARNICK_SAMPLE_BUNDLE);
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
    for (char c = ' '; c <= '~'; ++c)
        printable.append(QLatin1Char(c));
    EXPECT_EQ(bundle.localizedString("characterSet_isprint"), printable);
}

TEST(SampleProduct, ProductTableCodesAreFiveCharacters)
{
    const auto table = ProductTable::read(Bundle(VARNICK_SAMPLE_BUNDLE));
    ASSERT_TRUE(table);
    ASSERT_FALSE(table->entries().isEmpty());
    for (qsizetype i = 0; i < table->entries().size(); ++i) {
        const PlistDictionary &entry = table->entries().valueAt(i).toDictionary();
        EXPECT_EQ(entry.value(ProductTable::matchPrefixKey).toString().size(), 5) << table->entries().keyAt(i).toStdString();
        EXPECT_FALSE(entry.value(ProductTable::iotNameKey).toString().isEmpty());
        EXPECT_FALSE(entry.value(ProductTable::matchProductKey).toString().isEmpty());
    }
}

} // namespace
