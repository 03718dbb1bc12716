#pragma once

#include "PrintOptionTreePanes.h"

#include <QHash>

// The settings tree's pane-manager side for tests: a panes tree of the test's, panel names by
// bundle name, items resolved to themselves as the pane manager does, with the calls counted.
struct TreeFixturePanes : PrintOptionTreePanes {
    PlistDictionary tree;
    QHash<QString, QString> panelNames;
    int plainResolves = 0;
    int expandingResolves = 0;
    QStringList profilesRead;

    std::optional<PlistDictionary> panesTree() override { return tree; }
    const PlistDictionary *resolveItem(const PlistDictionary &item) override
    {
        ++plainResolves;
        return &item;
    }
    const PlistDictionary *resolveItem(const PlistDictionary &item, bool) override
    {
        ++expandingResolves;
        return &item;
    }
    QString panelNameOfBundleName(const QString &bundleName) override
    {
        return panelNames.value(bundleName);
    }
    std::optional<PrintOptions> profileDictionaryWithContentsOfFile(const QString &path) override
    {
        profilesRead << path;
        return PrintOptions{{QStringLiteral("JobPassword"), QStringLiteral("hunter2")}};
    }
};

// Panes-tree items in a line each.
inline PlistDictionary option(const char *alias, bool differs = false)
{
    PlistDictionary item{{"mainAlias", alias}};
    if (differs)
        item.set(QStringLiteral("differedWithDefault"), true);
    return item;
}

inline PlistDictionary group(const char *name, PlistArray items)
{
    return PlistDictionary{{"itemName", name}, {"items", std::move(items)}};
}

inline PlistDictionary pane(const char *bundleName, PlistArray items = {})
{
    PlistDictionary item{{"bundleName", bundleName}};
    if (!items.empty())
        item.set(QStringLiteral("items"), std::move(items));
    return item;
}

inline PlistDictionary root(PlistArray items)
{
    return PlistDictionary{{"items", std::move(items)}};
}
