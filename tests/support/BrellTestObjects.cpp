// The process-wide objects of Brell for the tests of Brell and of the modules built on it: the
// preferences over a credential store that keeps passwords in memory (tests never reach the
// user's keyring), registered as a program's start-up registers them.
#include "TestEnvironment.h"

#include "AppPreference.h"
#include "MemoryCredentialStore.h"

namespace {

const bool registered = TestEnvironment::addProcessObjects([] {
    auto previousStore = CredentialStore::install(std::make_shared<MemoryCredentialStore>());
    auto previousPreferences = AppPreference::install(AppPreference::makeStandard());
    return std::function<void()>([previousStore, previousPreferences] {
        AppPreference::install(previousPreferences);
        CredentialStore::install(previousStore);
    });
});

} // namespace
