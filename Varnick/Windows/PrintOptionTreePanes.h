#pragma once

#include "PlistValue.h"
#include "PrintOptions.h"

#include <QString>

#include <optional>

// What the settings tree asks of the pane manager: the product's panes tree, the display item of
// each tree item and the panes' names. Main thread only.
class PrintOptionTreePanes {
public:
    virtual ~PrintOptionTreePanes() = default;
    // The panes tree of the product; nothing when it cannot be read.
    virtual std::optional<PlistDictionary> panesTree() = 0;
    // The display item of a tree item, owned by the answerer and kept until the tree is read
    // again; nullptr when the item does not resolve.
    virtual const PlistDictionary *resolveItem(const PlistDictionary &item) = 0;
    virtual const PlistDictionary *resolveItem(const PlistDictionary &item, bool expandDependency) = 0;
    // The pane's name; null when the bundle name has no pane.
    virtual QString panelNameOfBundleName(const QString &bundleName) = 0;
    // The settings of a profile file; nothing when it cannot be read.
    virtual std::optional<PrintOptions> profileDictionaryWithContentsOfFile(const QString &path) = 0;
};
