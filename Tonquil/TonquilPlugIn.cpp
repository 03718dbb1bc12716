/*
 * Makes a new pane controller on each call, whatever role name is passed.
 */
#include "TonquilPlugIn.h"

#include "ComNORVELV3MAVIK2ProductionPress_PluginTonquilPaneController.h"

std::unique_ptr<PanePlugInInterface> TonquilPlugIn::createPaneController(const QString &)
{
    return std::make_unique<ComNORVELV3MAVIK2ProductionPress_PluginTonquilPaneController>();
}
