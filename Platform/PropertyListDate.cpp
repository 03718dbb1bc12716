/*
 * Converts property-list dates between QDateTime and their two stored forms. The numeric form goes
 * through milliseconds since 1970, shifted by epochOffset; the text form goes through calendar
 * fields in UTC.
 */
#include "PropertyListDate.h"

#include <QRegularExpression>

#include <cmath>

namespace {
// About 285,000 years either side of 2001: far beyond any date a file means, and within what
// QDateTime and a double's milliseconds hold exactly.
constexpr double maximumSeconds = 9e12;
}

double PropertyListDate::referenceSeconds(const QDateTime &date)
{
    // For 2001-01-01 00:00:01.500 UTC this is 978307201500 - 978307200000 = 1500 ms, so 1.5.
    return double(date.toMSecsSinceEpoch() - epochOffset * 1000) / 1000.0;
}

std::optional<QDateTime> PropertyListDate::fromReferenceSeconds(double seconds)
{
    // Has to come before the rounding, since llround has no defined result for NaN or values out
    // of range.
    if (!std::isfinite(seconds) || std::fabs(seconds) > maximumSeconds)
        return std::nullopt;
    const qint64 ms = qint64(std::llround(seconds * 1000.0)) + epochOffset * 1000;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

QByteArray PropertyListDate::toXmlText(const QDateTime &date)
{
    // The text ends in "Z", so local times are converted first. Milliseconds are dropped.
    const QDateTime utc = date.toUTC();
    const QDate day = utc.date();
    const QTime time = utc.time();
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", day.year(), day.month(), day.day(), time.hour(),
                             time.minute(), time.second())
        .toLatin1();
}

std::optional<QDateTime> PropertyListDate::fromXmlText(QByteArrayView text)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*(-?\\d{4,6})-(\\d\\d)-(\\d\\d)T(\\d\\d):(\\d\\d):(\\d\\d)(\\.\\d+)?Z?\\s*$"));
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(text));
    if (!match.hasMatch())
        return std::nullopt;
    auto number = [&match](int group) { return match.captured(group).toInt(); };
    const QDate day(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6));
    // The pattern checks digits only; a date such as 2023-02-30 is refused here.
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    // A fraction of .9996 rounds to 1000 ms and is held at 999, so it never carries into the next
    // second.
    const int ms = match.hasCaptured(7) ? qRound(match.captured(7).toDouble() * 1000) : 0;
    return QDateTime(day, time, Qt::UTC).addMSecs(qMin(ms, 999));
}
