/*
 * Checks how process-wide objects are registered, replaced and put back. A ProcessObjects
 * registers its set for as long as it lives, so the tests compare addresses before, during and
 * after its scope. Swaps made by hand keep the pointer that the install call returned and hand it
 * back at the end of the test. The last test covers the slot type by itself, first empty and then
 * filled.
 */
#include "ProcessObjects.h"

#include "AppPreference.h"
#include "MemoryCredentialStore.h"

#include "ProcessObjectSlot.h"
#include "ScriptedPresenter.h"
#include "SystemInfo.h"
#include "TestEnvironment.h"
#include "UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The address and the name "Press" set here are the pair under which the tests later ask the
// credential store for the password.
std::shared_ptr<DestinationInfo> destinationWithPassword(const QString &password)
{
    auto info = std::make_shared<DestinationInfo>();
    info->setNbpZone("192.0.2.7");
    info->setNbpObject("PX100-Queue");
    info->setHttpDestinationName("Press");
    info->setIsUseAuthentication(true);
    info->setPassword(password);
    return info;
}

TEST(ProcessObjects, RegistersEverythingAndPutsBackWhatWasThereBefore)
{
    // References and a shared pointer are taken before anything is registered, so the checks at
    // the end compare identity, not equal content.
    UserDefaults &before = UserDefaults::standard();
    Presenter &presenterBefore = Presenter::instance();
    const std::shared_ptr<CredentialStore> storeBefore = CredentialStore::shared();
    AppPreference &preferencesBefore = AppPreference::sharedInstance();
    auto store = std::make_shared<MemoryCredentialStore>();
    {
        // The inner block makes the destructor run before the checks that follow it. Launcher is
        // chosen because it differs from the Application expected afterwards, so a variant that
        // was not put back would show.
        const ProcessObjects objects({std::make_shared<ScriptedPresenter>(), store, ProcessVariant::Value::Launcher});
        EXPECT_TRUE(ProcessVariant::isLauncher());
        EXPECT_EQ(&AppPreference::sharedInstance(), &objects.preferences());
        EXPECT_EQ(&PrintOrderWinController::sharedInstance(), &objects.printOrder());
        EXPECT_EQ(&HttpAuthWinController::sharedInstance(), &objects.httpDestinationDialog());
        EXPECT_EQ(&ChooserSheetConroller::sharedInstance(), &objects.chooser());
        EXPECT_EQ(&CredentialStore::instance(), store.get());
        EXPECT_NE(&Presenter::instance(), &presenterBefore);
    }
    EXPECT_EQ(ProcessVariant::current(), ProcessVariant::Value::Application);
    EXPECT_EQ(&UserDefaults::standard(), &before);
    EXPECT_EQ(&Presenter::instance(), &presenterBefore);
    EXPECT_EQ(CredentialStore::shared(), storeBefore);
    EXPECT_EQ(&AppPreference::sharedInstance(), &preferencesBefore);
    // Installing null hands back what was registered until then; a null result shows that these
    // three had nothing registered once the block ended.
    EXPECT_FALSE(PrintOrderWinController::install(nullptr));
    EXPECT_FALSE(HttpAuthWinController::install(nullptr));
    EXPECT_FALSE(ChooserSheetConroller::install(nullptr));
}

// Preferences made at start-up keep working when a test replaces the process's defaults and
// credential store under them: they share what they were made with, so nothing dangles.
TEST(ProcessObjects, PreferencesOutliveTheDefaultsAndTheStoreTheyWereMadeWith)
{
    QTemporaryDir dir;
    auto firstStore = std::make_shared<MemoryCredentialStore>();
    const ProcessObjects objects({std::make_shared<ScriptedPresenter>(), firstStore,
                                  ProcessVariant::Value::Application});
    const auto previousDefaults = UserDefaults::setStandard(std::make_shared<UserDefaults>("com.example.first", dir.path()));
    const auto preferences = AppPreference::makeStandard();
    const auto previousPreferences = AppPreference::install(preferences);
    firstStore.reset();

    // The returned pointer to the first defaults is dropped here, so the preferences made above
    // must hold their own share of them for the save and the read below to work.
    UserDefaults::setStandard(std::make_shared<UserDefaults>("com.example.second", dir.path()));
    const auto secondStore = std::make_shared<MemoryCredentialStore>();
    const auto storeOfObjects = CredentialStore::install(secondStore);

    AppPreference &p = AppPreference::sharedInstance();
    ASSERT_TRUE(p.saveDestinationInfoList({destinationWithPassword("s3cret")}, AppPreference::destinationsHttpKey).ok());
    const DestinationInfoList read = p.destinationInfoListForKey(AppPreference::destinationsHttpKey);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->password(), "s3cret");
    // Both replacements are still empty, which shows that the save went to the first defaults and
    // the first store. The two defaults share a folder and are kept apart by their names.
    EXPECT_TRUE(UserDefaults::standard().arrayForKey(AppPreference::destinationsHttpKey).empty());
    EXPECT_FALSE(secondStore->password("192.0.2.7", "Press"));

    // Preferences made now use the replacements.
    const auto fresh = AppPreference::makeStandard();
    ASSERT_TRUE(fresh->saveDestinationInfoList({destinationWithPassword("other")}, AppPreference::destinationsHttpKey).ok());
    EXPECT_EQ(UserDefaults::standard().arrayForKey(AppPreference::destinationsHttpKey).size(), 1u);
    EXPECT_EQ(secondStore->password("192.0.2.7", "Press"), std::optional<QString>("other"));

    // These run before the local ProcessObjects is destroyed, so at that point its own store is
    // registered again.
    CredentialStore::install(storeOfObjects);
    AppPreference::install(previousPreferences);
    UserDefaults::setStandard(previousDefaults);
}

TEST(ProcessObjectSlotDeathTest, AskingForAnObjectNobodyRegisteredEndsTheProgramWithALine)
{
    // The threadsafe style starts the test program anew for the dying statement instead of going
    // on from a plain fork, so it does not depend on what other threads hold.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ProcessObjectSlot<int> slot("sample object");
    // Only the child process ends here. The slot in this process is still empty and is filled
    // next.
    EXPECT_DEATH(slot.get(), "no sample object registered at start-up");
    slot.exchange(std::make_shared<int>(5));
    EXPECT_EQ(slot.get(), 5);
}

} // namespace
