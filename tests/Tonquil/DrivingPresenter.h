#pragma once

#include "ScriptedPresenter.h"

#include <QDialog>

#include <functional>

// A presenter whose modal windows are worked by a scripted user, and which answers the tag
// the window was closed with.
class DrivingPresenter final : public ScriptedPresenter {
public:
    std::function<void(QDialog *)> user;

protected:
    int doRunModal(QDialog *dialog) override
    {
        dialog->setResult(-1);
        user(dialog);
        return dialog->result();
    }
};
