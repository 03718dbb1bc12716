/*
 * Turns the date texts of a definition into 64-bit seconds and a moment back into the settings'
 * 32-bit decimal text, with a value out of range held at the nearest end.
 */
#include "UiDateSpec.h"

#include "PlistValue.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
qint64 saturated(double seconds)
{
    if (std::isnan(seconds))
        return 0;
    // Casting a double beyond the 64-bit range is undefined, so the cut is made at 9.2e18,
    // slightly below the true end.
    if (seconds >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (seconds <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(seconds);
}
}

qint64 UiDateSpec::seconds(const QString &spec, qint64 current)
{
    static const QString nowWord = QStringLiteral("now");
    if (!spec.startsWith(nowWord))
        return saturated(PlistValue(spec).doubleValue());
    const qint64 offset = saturated(PlistValue(spec.mid(nowWord.size())).doubleValue());
    qint64 moved = 0;
    // Only an offset of the same sign as current can overflow, so its sign tells which end was
    // passed.
    if (__builtin_add_overflow(current, offset, &moved))
        return offset < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return moved;
}

qint64 UiDateSpec::now() { return QDateTime::currentSecsSinceEpoch(); }

QString UiDateSpec::settingsValue(qint64 seconds)
{
    const qint64 clamped = std::clamp<qint64>(seconds, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    return QString::number(clamped);
}
