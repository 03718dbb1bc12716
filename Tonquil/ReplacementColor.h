#pragma once

#include <QColor>
#include <QString>

// The replacement colour of one side, made from the option values the pane reads: the colour
// space ("Rgb" or "Cmyk") and the seven channel values as value strings. The values come from
// text fields and restored settings, so each is read as a number the way a value string is
// (leading number, else 0) and held to its range, RGB 0 to 255 and CMYK 0 to 100 percent: the
// swatch never shows a colour that the values cannot mean.
struct ReplacementColor {
    QString space;
    QString red, green, blue;
    QString cyan, magenta, yellow, black;

    // A device RGB or device CMYK colour with alpha 1; an invalid colour (no fill) for any
    // other space.
    QColor color() const;
};
