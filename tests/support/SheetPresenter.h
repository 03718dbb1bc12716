#pragma once

#include "ScriptedPresenter.h"

#include <QDialog>

// A scripted presenter whose sheets really open, window-modal on their window, and report the
// code they end with, so that a test can act in them as the user; alerts stay scripted.
// Header-only for every test folder.
class SheetPresenter : public ScriptedPresenter {
protected:
    void doBeginSheet(QDialog *sheet, QWidget *window, std::function<void(int)> done) override
    {
        ScriptedPresenter::doBeginSheet(sheet, window, nullptr);
        if (window && sheet->parentWidget() != window)
            sheet->setParent(window, sheet->windowFlags() | Qt::Sheet);
        sheet->setWindowModality(Qt::WindowModal);
        QObject::connect(sheet, &QDialog::finished, sheet, [done = std::move(done)](int result) {
            if (done)
                done(result == QDialog::Accepted ? 1 : 0);
        }, Qt::SingleShotConnection);
        sheet->open();
    }
};
