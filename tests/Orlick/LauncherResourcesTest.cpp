// The launcher's own resources, as built: its HTTP destination dialog keeps the printers whose
// names begin with a code of its per-product entry, so that entry must list every product of its
// table, and the texts of its destination windows must be there.
#include "AppPreference.h"
#include "MemoryCredentialStore.h"
#include "ProductTable.h"

#include "Bundle.h"
#include "TestEnvironment.h"
#include "UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(LauncherResources, ThePerProductEntryListsTheCodeOfEveryProductOfTheTable)
{
    Bundle launcher(TestEnvironment::buildDir() + "/Orlick.app");
    QTemporaryDir folder;
    AppPreference preferences(launcher, std::make_shared<UserDefaults>("com.norvel.orlick.resources", folder.path()),
                              std::make_shared<MemoryCredentialStore>(), AppPreference::Folders{});
    const QStringList codes = preferences.supportedIotTypesWithAppName();
    const std::optional<ProductTable> table = ProductTable::read(launcher);
    ASSERT_TRUE(table);
    ASSERT_FALSE(table->entries().isEmpty());
    for (qsizetype i = 0; i < table->entries().size(); ++i) {
        const QString code = table->entries().valueAt(i).toDictionary().value(ProductTable::matchPrefixKey).toString();
        EXPECT_TRUE(codes.contains(code)) << code.toStdString();
    }
}

TEST(LauncherResources, TheDestinationWindowsHaveTheirTexts)
{
    const Bundle launcher(TestEnvironment::buildDir() + "/Orlick.app");
    for (const char *key : {"PrinterProduct", "LogicalPrinter", "select", "msgHttpInvalidProduct",
                            "msgHttpCantGetPrinterList", "msgNetworkHasBeenDisconnectedDuringTransfer"})
        EXPECT_NE(launcher.localizedString(QLatin1String(key)), QLatin1String(key)) << key;
}

} // namespace
