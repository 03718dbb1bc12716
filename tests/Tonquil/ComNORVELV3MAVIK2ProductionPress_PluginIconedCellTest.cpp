/*
 * Draws one cell into an off-screen image and judges the result by its pixels. paint() feeds a
 * text through a one-item model and a colour stub into the cell's own paint(), then hands back the
 * image with the rectangle used. The tests read fixed points for the swatch, while hasPixelOf()
 * searches an area for the text, because the place of a glyph's pixels depends on the font.
 */
#include "ComNORVELV3MAVIK2ProductionPress_PluginIconedCell.h"
#include "ComNORVELV3MAVIK2ProductionPress_PluginIconProperty.h"

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

namespace {

using IconedCell = ComNORVELV3MAVIK2ProductionPress_PluginIconedCell;

// Any text without the "swatch" prefix gets an invalid QColor, which is how the cell is told to
// draw no swatch.
class RedForSwatch final : public ComNORVELV3MAVIK2ProductionPress_PluginIconProperty {
public:
    QColor iconColorWithString(const QString &text) const override
    {
        return text.startsWith("swatch") ? QColor(Qt::red) : QColor();
    }
};

struct Painted {
    QImage image;
    // The origin is not zero, so drawing that ignored the option's position would miss the points
    // tested. The cell ends at x 209 and y 23, inside the 240 by 30 image.
    QRect cell{10, 4, 200, 20};
};

Painted paint(const QString &text, bool selected)
{
    RedForSwatch property;
    IconedCell cell(&property);
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), text);
    Painted painted{QImage(240, 30, QImage::Format_ARGB32)};
    painted.image.fill(Qt::transparent);
    QStyleOptionViewItem option;
    option.rect = painted.cell;
    option.palette.setColor(QPalette::Highlight, Qt::blue);
    if (selected)
        option.state |= QStyle::State_Selected;
    QPainter painter(&painted.image);
    cell.paint(&painter, option, model.index(0, 0));
    return painted;
}

bool hasPixelOf(const QImage &image, const QRect &area, const std::function<bool(QColor)> &test)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test(image.pixelColor(x, y)))
                return true;
    return false;
}

TEST(IconedCellTest, DrawsTheSwatchBesideTheTextAndNoSwatchWithoutAColour)
{
    const Painted withSwatch = paint("swatch text", false);
    // With the cell's top at 4 the swatch covers y 6 to 21.
    const QRect swatch(withSwatch.cell.x() + IconedCell::swatchInset, withSwatch.cell.y() + 2, 16, 16);
    EXPECT_EQ(withSwatch.image.pixelColor(swatch.center()), QColor(Qt::red));
    // Nothing is drawn between the cell's edge and the swatch.
    EXPECT_EQ(withSwatch.image.pixelColor(withSwatch.cell.x() + 1, swatch.center().y()).alpha(), 0);

    const Painted plain = paint("plain text", false);
    EXPECT_EQ(plain.image.pixelColor(swatch.center()).alpha(), 0);
    const QRect textArea = plain.cell.adjusted(IconedCell::textInset, 0, 0, 0);
    // A transparent pixel also has lightness 0, so alpha is checked too.
    EXPECT_TRUE(hasPixelOf(plain.image, textArea, [](QColor c) { return c.alpha() > 0 && c.lightness() < 100; }));
}

TEST(IconedCellTest, HighlightedTextIsWhite)
{
    const Painted painted = paint("plain text", true);
    const QRect textArea = painted.cell.adjusted(IconedCell::textInset, 0, 0, 0);
    EXPECT_TRUE(hasPixelOf(painted.image, textArea, [](QColor c) { return c.lightness() > 200; }));
    // The blue highlight has lightness 127 and so counts neither as white nor as black text.
    EXPECT_FALSE(hasPixelOf(painted.image, textArea, [](QColor c) { return c.alpha() > 0 && c.lightness() < 30; }));
}

} // namespace
