/*
 * Builds a pane's widget on first request and, before each showing, gathers the current settings
 * from the panes and hands them to the tree's data source.
 */
#include "CurrentSettingPaneController.h"

#include "PrintOptionTreeDataSource.h"
#include "ui_CurrentSettingPane.h"

#include "SettingsPanes.h"

#include "RLLocalizedString.h"

#include <QProgressBar>
#include <QWidget>

CurrentSettingPaneController::CurrentSettingPaneController(SettingsPanes &panes, PrintOptionTreePanes &treePanes)
    : panes_(panes), dataSource_(std::make_unique<PrintOptionTreeDataSource>(treePanes))
{
}

CurrentSettingPaneController::~CurrentSettingPaneController()
{
    // Deleted while dataSource_ still exists. If a parent widget has already destroyed the view,
    // the QPointer is null and nothing happens.
    delete view_.data();
}

bool CurrentSettingPaneController::initializePanel(const Bundle *, PanePlugInCallbackProtocol *)
{
    return true;
}

QWidget *CurrentSettingPaneController::panelView()
{
    if (!view_) {
        view_ = new QWidget;
        ui_ = std::make_unique<Ui::CurrentSettingPane>();
        ui_->setupUi(view_);
        dataSource_->setOutlineView(ui_->_outlineView, true);
    }
    return view_;
}

QString CurrentSettingPaneController::panelName()
{
    return RLLocalizedString(QStringLiteral("CurrentSetting"));
}

void CurrentSettingPaneController::willShow()
{
    // Makes sure ui_ exists, since the pane may be shown before its view was asked for.
    panelView();
    ui_->_progressIndicator->show();
    // Drawn at once: the panes are asked before the event loop runs again.
    ui_->_progressIndicator->repaint();
    panes_.updateEnabledStates(QString(), 0, false, false, false);
    dataSource_->updatePrintOption(panes_.gatherPrintOptionValues(false, 0, false, false, false), true);
    ui_->_progressIndicator->hide();
}
