#include "ReplacementColor.h"

#include "PlistValue.h"

#include <algorithm>
#include <cmath>

namespace {

// The value string as a single-precision number, held to 0 .. upper; what is no number at all
// (an empty text, "nan") counts as 0.
float channel(const QString &value, float upper)
{
    const float number = float(PlistValue(value).doubleValue());
    return std::isnan(number) ? 0.0f : std::clamp(number, 0.0f, upper);
}

}

QColor ReplacementColor::color() const
{
    if (space == QLatin1String("Rgb"))
        return QColor::fromRgbF(channel(red, 255) / 255, channel(green, 255) / 255, channel(blue, 255) / 255, 1.0f);
    if (space == QLatin1String("Cmyk"))
        return QColor::fromCmykF(channel(cyan, 100) * 0.01f, channel(magenta, 100) * 0.01f,
                                 channel(yellow, 100) * 0.01f, channel(black, 100) * 0.01f, 1.0f);
    return QColor();
}
