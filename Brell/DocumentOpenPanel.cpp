/*
 * Fills in a panel specification and returns the shared Presenter's answer to it unchanged.
 */
#include "DocumentOpenPanel.h"

#include "Presenter.h"

#include <QDir>

QStringList DocumentOpenPanel::run()
{
    OpenPanelSpec panel;
    panel.directory = QDir::homePath();
    panel.canChooseFiles = true;
    panel.allowsMultipleSelection = true;
    return Presenter::instance().runOpenPanel(panel);
}
