/*
 * Installs the process-wide objects one after another and remembers what was registered in each
 * place before, so that destruction can put the earlier state back. The variant is exchanged in
 * the initializer list, ahead of everything the constructor's body makes, and is restored last.
 * Taking down runs opposite to setting up, so an object is still registered while those installed
 * after it are being released. The main bundle is the exception: it is set here but not put back.
 */
#include "ProcessObjects.h"

#include "AppPreference.h"
#include "CredentialStore.h"
#include "SecretServiceCredentialStore.h"

#include "Bundle.h"
#include "Presenter.h"
#include "SystemInfo.h"
#include "UserDefaults.h"

namespace {

// Registers the object with INSTALL and keeps it and the one it replaced.
template <typename Registered, typename Object, typename Install>
void registerObject(Object object, Install install, Registered &registered)
{
    // The copy is kept first, because the next line moves the argument away and would leave a null
    // pointer to keep.
    registered.object = object;
    registered.previous = install(std::move(object));
}

// Registers again what was registered before; the object made here goes with its last owner.
template <typename Registered, typename Install>
void unregisterObject(Install install, Registered &registered)
{
    // The earlier object goes back before the reference to this one is dropped, so the
    // registration has already changed when the reset destroys it.
    install(std::move(registered.previous));
    registered.object.reset();
}

} // namespace

ProcessObjects::ProcessObjects(Options options) : previousVariant_(ProcessVariant::install(options.variant))
{
    // A start that first tried to hand its request over has read its bundle already.
    const QString bundlePath = Bundle::runningProgramBundlePath();
    if (!Bundle::isMainBundle(bundlePath))
        Bundle::setMainBundle(bundlePath);
    registerObject(UserDefaults::makeStandard(), &UserDefaults::setStandard, defaults_);
    registerObject(std::make_shared<SystemInfo>(), &SystemInfo::install, systemInfo_);
    registerObject(std::move(options.presenter), &Presenter::install, presenter_);
    // Just one branch is evaluated, so no Secret Service store is made when the options bring a
    // store.
    std::shared_ptr<CredentialStore> store = options.credentialStore ? std::move(options.credentialStore)
                                                                     : std::make_shared<SecretServiceCredentialStore>();
    registerObject(std::move(store), &CredentialStore::install, credentialStore_);
    registerObject(AppPreference::makeStandard(), &AppPreference::install, preferences_);
    registerObject(std::make_shared<PrintOrderWinController>(),
                   &PrintOrderWinController::install, printOrder_);
    registerObject(std::make_shared<HttpAuthWinController>(), &HttpAuthWinController::install, httpAuth_);
    registerObject(std::make_shared<ChooserSheetConroller>(), &ChooserSheetConroller::install, chooser_);
}

ProcessObjects::~ProcessObjects()
{
    unregisterObject(&ChooserSheetConroller::install, chooser_);
    unregisterObject(&HttpAuthWinController::install, httpAuth_);
    unregisterObject(&PrintOrderWinController::install, printOrder_);
    unregisterObject(&AppPreference::install, preferences_);
    unregisterObject(&CredentialStore::install, credentialStore_);
    unregisterObject(&Presenter::install, presenter_);
    unregisterObject(&SystemInfo::install, systemInfo_);
    unregisterObject(&UserDefaults::setStandard, defaults_);
    // Comes after the objects are released, so they still see this process's variant while they
    // are destroyed.
    ProcessVariant::install(previousVariant_);
}
