#pragma once

#include "PrintOptionTreePanes.h"

class PanePlugInMgr;

// The settings tree's questions answered by the pane manager, the panes tree being the
// principal bundle's resource that the per-product information names. Main thread only.
class PaneManagerTreePanes : public PrintOptionTreePanes {
public:
    explicit PaneManagerTreePanes(PanePlugInMgr &manager) : manager_(manager) {}

    std::optional<PlistDictionary> panesTree() override;
    const PlistDictionary *resolveItem(const PlistDictionary &item) override;
    const PlistDictionary *resolveItem(const PlistDictionary &item, bool expandDependency) override;
    QString panelNameOfBundleName(const QString &bundleName) override;
    std::optional<PrintOptions> profileDictionaryWithContentsOfFile(const QString &path) override;

private:
    PanePlugInMgr &manager_;
};
