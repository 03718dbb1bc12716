#pragma once

#include <QStyledItemDelegate>

class ComNORVELV3MAVIK2ProductionPress_PluginIconProperty;

// A table cell drawing a 16 by 16 swatch, 3 pixels in, and its text 22 pixels in, cut at its tail
// when it does not fit; the text is white on a highlighted row, black otherwise.
class ComNORVELV3MAVIK2ProductionPress_PluginIconedCell final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int swatchSize = 16;
    static constexpr int swatchInset = 3;
    static constexpr int textInset = 22;

    // The property answers the swatch colours; not owned.
    explicit ComNORVELV3MAVIK2ProductionPress_PluginIconedCell(
        const ComNORVELV3MAVIK2ProductionPress_PluginIconProperty *iconProperty, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const ComNORVELV3MAVIK2ProductionPress_PluginIconProperty *iconProperty;
};
