/*
 * Drives the preferences window through its controller and its named child widgets. The fixture
 * installs a system that reports inches and a unit converter built on the sample product, and
 * keeps its user defaults in a temporary folder. Destinations go into the preferences before the
 * window is loaded, and the tests then compare the controller's rows with the table's model. Other
 * tests choose units and tabs as a user would and check what is stored or shown.
 */
#include "PreferenceWinController.h"

#include "MeasurementUnitConverter.h"
#include "MemoryCredentialStore.h"

#include "Bundle.h"
#include "EmptyMainBundle.h"
#include "PropertyList.h"
#include "SystemInfo.h"
#include "UserDefaults.h"

#include <QComboBox>
#include <QDir>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// Fixes the unit that "system" stands for, so the results do not depend on the settings of the
// machine running the tests.
class ImperialSystem : public SystemInfo {
public:
    QString measurementUnits() const override { return QStringLiteral("Inches"); }
};

DestinationInfoPtr httpDestination(const QString &name, const QString &server)
{
    auto destination = std::make_shared<DestinationInfo>();
    destination->setNbpType("http");
    destination->setHttpDestinationName(name);
    destination->setNbpZone(server);
    destination->setNbpObject("PX100-Press1");
    return destination;
}

// The shipped product's units and an imperial system; stored destination lists of the test's
// own; the window's Add recorded.
class PreferenceWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each install answers the object it replaces. TearDown puts both back, in reverse order,
        // so that later tests do not see these process-wide replacements.
        previousSystem_ = SystemInfo::install(std::make_shared<ImperialSystem>());
        defaults_ = std::make_shared<UserDefaults>("com.example.preferences", dir_.filePath("defaults"));
        converter_ = MeasurementUnitConverter::make(product_, defaults_);
        ASSERT_TRUE(converter_) << "the product ships its unit table";
        previousConverter_ = MeasurementUnitConverter::install(converter_);
        preferences_ = std::make_unique<AppPreference>(product_, defaults_, store_, AppPreference::Folders{});
    }
    void TearDown() override
    {
        MeasurementUnitConverter::install(previousConverter_);
        SystemInfo::install(previousSystem_);
    }
    void store(const QString &key, const DestinationInfoList &list)
    {
        ASSERT_TRUE(preferences_->saveDestinationInfoList(list, key));
    }
    PreferenceWinController &controller()
    {
        // Made on first use, so a test can store destinations or take the converter away before
        // the controller exists.
        if (!controller_)
            controller_ = std::make_unique<PreferenceWinController>(product_, *preferences_, [this] { ++addShown_; });
        return *controller_;
    }
    QStringList rowTexts()
    {
        QStringList rows;
        for (int row = 0; row < controller().numberOfRowsInTableView(); ++row)
            rows.append(controller().objectValueForTableColumn("name", row));
        return rows;
    }
    template <typename T>
    T *child(const char *name)
    {
        // The first call also makes the controller and its window. The answer is null when no
        // child has both this name and this type, so callers assert it before use.
        return controller().window()->findChild<T *>(name);
    }

    // Declared first and so destroyed last: the defaults kept in this folder go before the folder
    // is removed.
    QTemporaryDir dir_;
    Bundle product_{VARNICK_SAMPLE_BUNDLE};
    std::shared_ptr<SystemInfo> previousSystem_;
    std::shared_ptr<UserDefaults> defaults_;
    std::shared_ptr<MeasurementUnitConverter> converter_;
    std::shared_ptr<MeasurementUnitConverter> previousConverter_;
    std::shared_ptr<MemoryCredentialStore> store_ = std::make_shared<MemoryCredentialStore>();
    std::unique_ptr<AppPreference> preferences_;
    // Declared after the preferences it is given by reference, so it is destroyed before them.
    std::unique_ptr<PreferenceWinController> controller_;
    int addShown_ = 0;
};

TEST_F(PreferenceWindow, ListsTheStoredDestinationsInOrderAndAddsOnlyInMemory)
{
    store(AppPreference::destinationsHttpKey,
          {httpDestination("Press", "10.0.0.5"), httpDestination("Proof", "server.example:8080")});
    // Loads the window. Until then the controller reports no rows, so the list has to be stored
    // first.
    controller().window();
    EXPECT_EQ(rowTexts(), QStringList({"Press (10.0.0.5)", "Proof (server.example:8080)"}));
    EXPECT_EQ(controller().objectValueForTableColumn("protocol", 0), "");
    auto *table = child<QTableView>("destinationTableView");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->model()->rowCount(), 2);
    EXPECT_EQ(table->model()->index(1, 0).data().toString(), "Proof (server.example:8080)");
    EXPECT_FALSE(table->model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull()) << "protocol icon";

    EXPECT_TRUE(controller().isSameNameExists("Proof"));
    // Names are compared with regard to case, and without the server that the row text adds in
    // brackets.
    EXPECT_FALSE(controller().isSameNameExists("proof"));
    EXPECT_FALSE(controller().isSameNameExists(""));

    controller().addDestinationInfo(httpDestination("Found", "192.0.2.7"));
    // A null destination is ignored, so these two calls take the list from 2 rows to 3.
    controller().addDestinationInfo(nullptr);
    EXPECT_EQ(rowTexts().size(), 3);
    EXPECT_EQ(table->model()->rowCount(), 3);
    EXPECT_TRUE(controller().isSameNameExists("Found"));
    EXPECT_EQ(preferences_->destinationInfoListForKey(AppPreference::destinationsHttpKey).size(), 2u) << "not stored";

    child<QPushButton>("editButton")->click();
    child<QPushButton>("deleteButton")->click();
    EXPECT_EQ(rowTexts().size(), 3) << "Edit and Delete change nothing";
    child<QPushButton>("addButton")->click();
    EXPECT_EQ(addShown_, 1);
}

TEST_F(PreferenceWindow, NoRowsBeforeTheWindowLoadsAndNothingAddedThen)
{
    EXPECT_EQ(controller().numberOfRowsInTableView(), 0);
    // The window has not been loaded at this point, and the addition is dropped instead of being
    // kept for later.
    controller().addDestinationInfo(httpDestination("Found", "192.0.2.7"));
    EXPECT_EQ(controller().numberOfRowsInTableView(), 0);
}

TEST_F(PreferenceWindow, TheSystemsUnitIsSelectedAndChoosingSystemStoresSystem)
{
    auto *units = child<QComboBox>("unitPopup");
    ASSERT_TRUE(units);
    ASSERT_EQ(units->count(), 4);
    EXPECT_EQ(units->itemData(0).toString(), "system");
    EXPECT_EQ(units->itemData(1).toString(), "Centimeters");
    // The entry selected is the resolved unit, Inches, and not the "system" entry at index 0.
    EXPECT_EQ(units->currentData().toString(), "Inches") << "\"system\" resolves to the system's unit";

    units->setCurrentIndex(1);
    // QComboBox sends activated only when a user chooses an entry, not on setCurrentIndex, so the
    // test sends it itself.
    emit units->activated(1);
    EXPECT_EQ(defaults_->stringForKey("MeasurementUnit"), "Centimeters");
    units->setCurrentIndex(0);
    emit units->activated(0);
    // The word "system" is stored, not the unit it resolves to at the moment.
    EXPECT_EQ(defaults_->stringForKey("MeasurementUnit"), "system");
}

TEST_F(PreferenceWindow, NoUnitListWithoutAConverter)
{
    // The converter has to go before child() is first called, because that call makes the
    // controller and its window. The fixture's own reference is dropped as well, and the empty
    // main bundle stays in place until the test ends.
    MeasurementUnitConverter::install(nullptr);
    converter_.reset();
    const EmptyMainBundle noTable;
    auto *units = child<QComboBox>("unitPopup");
    ASSERT_TRUE(units);
    EXPECT_EQ(units->count(), 0);
}

TEST_F(PreferenceWindow, TheToolbarChoosesTheTab)
{
    auto *tabs = child<QTabWidget>("tabView");
    auto *toolbar = child<QToolBar>("ToolbarForTabView");
    ASSERT_TRUE(tabs && toolbar);
    EXPECT_EQ(tabs->currentWidget()->objectName(), "PreferencesDistination");
    ASSERT_EQ(toolbar->actions().size(), 2);
    // Triggering the action switches the tab and moves the check mark, so exactly one of the two
    // actions is checked.
    toolbar->actions().at(1)->trigger();
    EXPECT_EQ(tabs->currentWidget()->objectName(), "PreferencesUnit");
    EXPECT_TRUE(toolbar->actions().at(1)->isChecked());
    EXPECT_FALSE(toolbar->actions().at(0)->isChecked());
}

} // namespace
