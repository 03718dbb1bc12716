#include "CredentialStore.h"

#include "SecretServiceCredentialStore.h"

namespace {
std::unique_ptr<CredentialStore> &installed()
{
    static std::unique_ptr<CredentialStore> store;
    return store;
}
}

CredentialStore::~CredentialStore() = default;

CredentialStore &CredentialStore::instance()
{
    auto &store = installed();
    if (!store)
        store = std::make_unique<SecretServiceCredentialStore>();
    return *store;
}

std::unique_ptr<CredentialStore> CredentialStore::install(std::unique_ptr<CredentialStore> store)
{
    std::swap(installed(), store);
    return store;
}
