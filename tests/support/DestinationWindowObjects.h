#pragma once

#include "AppPreference.h"
#include "ChooserSheetConroller.h"
#include "HttpAuthWinController.h"
#include "MemoryCredentialStore.h"
#include "ModalUserPresenter.h"

#include "Bundle.h"
#include "CredentialStore.h"
#include "UserDefaults.h"

#include <QString>

#include <memory>

// What the destination windows need registered, as a program's start-up registers it: the
// product's bundle as the main bundle, defaults (domain DOMAIN, in FOLDER) and preferences of the
// test's own with every folder of theirs below FOLDER, passwords in memory, a scripted user who
// acts in each modal window, and one HTTP dialog and chooser. What was registered before comes
// back when the object goes. Header-only for every test folder.
class DestinationWindowObjects {
public:
    DestinationWindowObjects(const QString &bundlePath, const QString &domain, const QString &folder)
        : previousMainBundle_(Bundle::mainBundle().bundlePath())
    {
        Bundle::setMainBundle(bundlePath);
        defaults = std::make_shared<UserDefaults>(domain, folder);
        previousDefaults_ = UserDefaults::setStandard(defaults);
        previousStore_ = CredentialStore::install(store);
        preferences = std::make_shared<AppPreference>(
            Bundle::mainBundle(), defaults, store,
            AppPreference::Folders{folder + QStringLiteral("/prefs"), folder + QStringLiteral("/lib"),
                                   folder + QStringLiteral("/handoff")});
        previousPreferences_ = AppPreference::install(preferences);
        auto user = std::make_shared<ModalUserPresenter>();
        presenter = user.get();
        previousPresenter_ = Presenter::install(user);
        previousDialog_ = HttpAuthWinController::install(dialog);
        previousChooser_ = ChooserSheetConroller::install(chooser);
    }
    ~DestinationWindowObjects()
    {
        ChooserSheetConroller::install(previousChooser_);
        HttpAuthWinController::install(previousDialog_);
        chooser.reset();
        dialog.reset();
        Presenter::install(previousPresenter_);
        AppPreference::install(previousPreferences_);
        CredentialStore::install(previousStore_);
        UserDefaults::setStandard(previousDefaults_);
        Bundle::setMainBundle(previousMainBundle_);
    }
    DestinationWindowObjects(const DestinationWindowObjects &) = delete;
    DestinationWindowObjects &operator=(const DestinationWindowObjects &) = delete;

    std::shared_ptr<MemoryCredentialStore> store = std::make_shared<MemoryCredentialStore>();
    std::shared_ptr<UserDefaults> defaults;
    std::shared_ptr<AppPreference> preferences;
    std::shared_ptr<HttpAuthWinController> dialog = std::make_shared<HttpAuthWinController>();
    std::shared_ptr<ChooserSheetConroller> chooser = std::make_shared<ChooserSheetConroller>();
    ModalUserPresenter *presenter = nullptr;

private:
    QString previousMainBundle_;
    std::shared_ptr<UserDefaults> previousDefaults_;
    std::shared_ptr<CredentialStore> previousStore_;
    std::shared_ptr<AppPreference> previousPreferences_;
    std::shared_ptr<Presenter> previousPresenter_;
    std::shared_ptr<HttpAuthWinController> previousDialog_;
    std::shared_ptr<ChooserSheetConroller> previousChooser_;
};
