#pragma once

#include "PrintOrderWinController.h"
#include "ProcessVariant.h"

#include "ChooserSheetConroller.h"
#include "HttpAuthWinController.h"

#include <memory>

class AppPreference;
class CredentialStore;
class Presenter;
class SystemInfo;
class UserDefaults;

// The process-wide objects both applications share, in one place. Lifetime rule (the same for
// every process-wide object and every window controller, see ProcessObjectSlot.h): each
// application's main makes one ProcessObjects on the main thread right after its QApplication,
// before anything else runs, and it lives in main's scope; its destructor unregisters and destroys
// what it made, in the reverse order, before the QApplication goes, and registers again what was
// registered before it (nothing in a program; a test's own objects in a test). Objects that only one
// application has (the convert table, the job queue) are made in the same way by that
// application's start-up, inside this object's lifetime.
//
// Registered: which application the process is (ProcessVariant), first, since the objects below
// read it. Made: the main bundle (the running program's; it stays registered to the end of the process,
// since objects hold it by reference), the standard user defaults, the system information, the
// given presenter, the credential store, the preferences, the print-order window controller,
// the HTTP destination dialog and the destination chooser.
class ProcessObjects {
public:
    struct Options {
        std::shared_ptr<Presenter> presenter;
        // Nothing: the Secret Service store.
        std::shared_ptr<CredentialStore> credentialStore;
        ProcessVariant::Value variant = ProcessVariant::Value::Application;
    };

    explicit ProcessObjects(Options options);
    ~ProcessObjects();
    ProcessObjects(const ProcessObjects &) = delete;
    ProcessObjects &operator=(const ProcessObjects &) = delete;

    AppPreference &preferences() const { return *preferences_.object; }
    PrintOrderWinController &printOrder() const { return *printOrder_.object; }
    HttpAuthWinController &httpDestinationDialog() const { return *httpAuth_.object; }
    ChooserSheetConroller &chooser() const { return *chooser_.object; }

private:
    // What this object registered, and what it replaced.
    template <typename T>
    struct Registered {
        std::shared_ptr<T> object;
        std::shared_ptr<T> previous;
    };

    ProcessVariant::Value previousVariant_;
    Registered<UserDefaults> defaults_;
    Registered<SystemInfo> systemInfo_;
    Registered<Presenter> presenter_;
    Registered<CredentialStore> credentialStore_;
    Registered<AppPreference> preferences_;
    Registered<PrintOrderWinController> printOrder_;
    Registered<HttpAuthWinController> httpAuth_;
    Registered<ChooserSheetConroller> chooser_;
};
