/*
 * Joins an error's three fields into one line, quoting the description without escaping it.
 */
#include "PrintServiceSoapResponse.h"

QString PrintServiceError::text() const
{
    return QStringLiteral("Error Domain=") + domain + QStringLiteral(" Code=") + QString::number(code)
           + QStringLiteral(" \"") + description + QLatin1Char('"');
}
