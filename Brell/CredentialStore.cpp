/*
 * Holds the process-wide store in a slot built on first use; install swaps the store through
 * exchange, while a caller holding a pointer from shared() keeps its own alive.
 */
#include "CredentialStore.h"

#include "ProcessObjectSlot.h"

namespace {
ProcessObjectSlot<CredentialStore> &installed()
{
    static ProcessObjectSlot<CredentialStore> slot("credential store");
    return slot;
}
}

CredentialStore::~CredentialStore() = default;

CredentialStore &CredentialStore::instance()
{
    return installed().get();
}

std::shared_ptr<CredentialStore> CredentialStore::shared()
{
    return installed().shared();
}

std::shared_ptr<CredentialStore> CredentialStore::install(std::shared_ptr<CredentialStore> store)
{
    return installed().exchange(std::move(store));
}
