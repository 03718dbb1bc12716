/*
 * Paints a table cell in layers: the highlight first, then a swatch whose colour the owner derives
 * from the cell's displayed text, then the text itself. No colour is cached, so each repaint asks
 * the owner again. The base class's painting is not called, so an item's icon, check mark or focus
 * frame does not appear.
 */
#include "ComNORVELV3MAVIK2ProductionPress_PluginIconedCell.h"

#include "ComNORVELV3MAVIK2ProductionPress_PluginIconProperty.h"

#include <QApplication>
#include <QPainter>

using IconedCell = ComNORVELV3MAVIK2ProductionPress_PluginIconedCell;

IconedCell::ComNORVELV3MAVIK2ProductionPress_PluginIconedCell(
    const ComNORVELV3MAVIK2ProductionPress_PluginIconProperty *property, QObject *parent)
    : QStyledItemDelegate(parent), iconProperty(property)
{
}

void IconedCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool highlighted = option.state & QStyle::State_Selected;
    if (highlighted)
        painter->fillRect(option.rect, option.palette.highlight());
    const QVariant value = index.data(Qt::DisplayRole);
    const QString text = value.toString();
    const QColor color = iconProperty ? iconProperty->iconColorWithString(text) : QColor();
    const QRect frame = option.rect;
    // The swatch is centred on the row's height: a 20-pixel row leaves (20 - 16) / 2 = 2 pixels
    // above it.
    if (color.isValid())
        painter->fillRect(QRect(frame.x() + swatchInset, frame.y() + (frame.height() - swatchSize) / 2, swatchSize, swatchSize),
                          color);
    if (!value.isValid())
        return;
    const QRect textRect = frame.adjusted(textInset, 0, 0, 0);
    const QFont font = QApplication::font();
    // The view paints its other cells with the same painter, so font and pen are put back
    // afterwards.
    painter->save();
    painter->setFont(font);
    painter->setPen(highlighted ? Qt::white : Qt::black);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(font).elidedText(text, Qt::ElideRight, textRect.width()));
    painter->restore();
}
