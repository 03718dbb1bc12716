#pragma once

#include "SheetPresenter.h"

#include <QDialog>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <map>

// Sheets open for real (SheetPresenter); each modal window runs for real too, and the user's
// script for that window (by its object name) acts in it once its run has begun. Alerts stay
// scripted. Header-only for every test folder.
class ModalUserPresenter : public SheetPresenter {
public:
    std::map<QString, std::function<void(QDialog *)>> users;
    QStringList modalWindows;

protected:
    int doRunModal(QDialog *dialog) override
    {
        modalWindows << dialog->objectName();
        QTimer::singleShot(0, dialog, [this, dialog] {
            const auto user = users.find(dialog->objectName());
            if (user != users.end())
                user->second(dialog);
        });
        return dialog->exec() == QDialog::Accepted ? 1 : 0;
    }
};
