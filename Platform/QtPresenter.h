/*
 * Declares the overrides that put Presenter's requests on screen: the run methods return the
 * user's answer, while the begin methods return at once and deliver it later through done.
 */
#pragma once

#include "Presenter.h"

// The presenter of the running program: QMessageBox, QDialog and QFileDialog.
class PLATFORM_EXPORT QtPresenter : public Presenter {
protected:
    int doRunAlert(const AlertSpec &alert) override;
    void doBeginAlertSheet(QWidget *window, const AlertSpec &alert, std::function<void(int)> done) override;
    int doRunModal(QDialog *dialog) override;
    void doBeginSheet(QDialog *sheet, QWidget *window, std::function<void(int)> done) override;
    QStringList doRunOpenPanel(const OpenPanelSpec &panel) override;
    std::optional<QString> doRunSavePanel(const SavePanelSpec &panel) override;
    void doBeep() override;
};
