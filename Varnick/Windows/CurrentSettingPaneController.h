#pragma once

#include "PanePlugInInterface.h"

#include <QPointer>

#include <memory>

class PrintOptionTreeDataSource;
class PrintOptionTreePanes;
class SettingsPanes;
namespace Ui {
class CurrentSettingPane;
}

// A pane that shows the settings tree of the current settings, with a busy indicator while they
// are gathered (each time the pane is about to be shown). No panes tree of this product names it.
// The view comes from the interface file "CurrentSettingPane". Main thread only.
class CurrentSettingPaneController : public PanePlugInInterface {
public:
    CurrentSettingPaneController(SettingsPanes &panes, PrintOptionTreePanes &treePanes);
    ~CurrentSettingPaneController() override;

    bool initializePanel(const Bundle *bundle, PanePlugInCallbackProtocol *callback) override;
    QWidget *panelView() override;
    QString panelName() override;
    bool answersWillShow() const override { return true; }
    // Gathers the current settings and shows their tree.
    void willShow() override;

private:
    SettingsPanes &panes_;
    std::unique_ptr<PrintOptionTreeDataSource> dataSource_;
    QPointer<QWidget> view_;
    std::unique_ptr<Ui::CurrentSettingPane> ui_;
};
