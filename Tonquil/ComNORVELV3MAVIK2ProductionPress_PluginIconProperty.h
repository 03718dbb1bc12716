#pragma once

#include <QColor>
#include <QString>

// What a swatch-and-text cell asks its owner: the swatch colour of a cell's text; an invalid
// colour draws no swatch.
class ComNORVELV3MAVIK2ProductionPress_PluginIconProperty {
public:
    virtual QColor iconColorWithString(const QString &text) const = 0;

protected:
    ~ComNORVELV3MAVIK2ProductionPress_PluginIconProperty() = default;
};
