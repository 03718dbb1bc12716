#pragma once

#include "PlatformExport.h"

#include <QObject>

#include <functional>

class QEvent;
class QLineEdit;

// Keeps the focus in a line edit whose editing may not end yet: the stand-in for a field editor
// that refuses to give up the keyboard (a required field left empty, a number out of range).
// While the field's window is visible and the field enabled, Tab, Backtab, Return and Enter in the
// field ask `shouldEnd` first and are swallowed when it answers false; when the focus is taken
// away otherwise (a click into another field, a mnemonic), `shouldEnd` is asked too and the focus
// comes back to the field as soon as control returns to the event loop. `shouldEnd` says why
// (typically in a sheet) when it refuses. Activating another window or a popup is not leaving.
//
// So that a click on Cancel can never be trapped, the buttons of the field's window take the
// focus by Tab only (set when the field is shown): a click on a button leaves the focus where it
// is. Main thread only.
class PLATFORM_EXPORT EndEditingGuard : public QObject {
public:
    // Watches the field for as long as the guard lives; the owner (the object that answers
    // `shouldEnd`) destroys it, which ends the watch.
    EndEditingGuard(QLineEdit *field, std::function<bool()> shouldEnd, QObject *owner);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool mayEnd();
    bool isLeavingKey(const QEvent *event) const;
    void takeFocusBack();
    void makeButtonsTabFocusOnly();

    QLineEdit *field_;
    std::function<bool()> shouldEnd_;
};
