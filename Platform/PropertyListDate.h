#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>

#include <optional>

// Property-list dates in their two stored forms: seconds since 2001-01-01 UTC (binary lists, as
// a double) and "yyyy-MM-ddTHH:mm:ssZ" (XML lists). Both cover any year, where the library's own
// 32-bit seconds would wrap after 2069 and before 1933; the reader and writer go through here.
class PropertyListDate {
public:
    // Seconds between 1970-01-01 and 2001-01-01, the epoch of property-list dates.
    static constexpr qint64 epochOffset = 978307200;

    static double referenceSeconds(const QDateTime &date);
    // No date for a value that is not finite or lies beyond any calendar a file could mean.
    static std::optional<QDateTime> fromReferenceSeconds(double seconds);

    static QByteArray toXmlText(const QDateTime &date);
    // Blanks around the text are ignored; "Z" and a fraction of a second are optional.
    static std::optional<QDateTime> fromXmlText(QByteArrayView text);
};
