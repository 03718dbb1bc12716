/*
 * Copies the format in a single pass, so inserted values are not expanded again: with markers
 * "@d", "%@ of %d" filled from "%d" and "7" gives "%d of 7".
 */
#include "Placeholders.h"

QString Placeholders::fill(const QString &format, QStringView markers, const QStringList &values)
{
    QString out;
    out.reserve(format.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const bool placeholder = format[i] == u'%' && i + 1 < format.size() && markers.contains(format[i + 1]);
        if (placeholder && next < values.size()) {
            out += values[next++];
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}
