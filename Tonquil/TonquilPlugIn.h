#pragma once

#include "PanePlugInInterface.h"

#include <QObject>

// The root object of the plug-in's library: it makes the special-toner pane's controllers, one
// for each bundle and role the host loads, which the host then owns.
class TonquilPlugIn : public QObject, public PanePlugInFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PanePlugInFactory_iid)
    Q_INTERFACES(PanePlugInFactory)

public:
    std::unique_ptr<PanePlugInInterface> createPaneController(const QString &roleName) override;
};
