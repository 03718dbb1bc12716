/*
 * Blocks the end of editing while the virtual isValid rejects the field's current text, so a
 * subclass changes the test by overriding that one method. The public constructor only builds a
 * byte-counting rule for the protected one.
 */
#include "ValidationFormatter.h"

#include <QLineEdit>

ValidationFormatter::ValidationFormatter(QLineEdit *field, quint32 minBytes, quint32 maxBytes,
                                         const std::optional<QString> &characterSet, const QString &message)
    : ValidationFormatter(field, Rule{Count::Bytes, minBytes, maxBytes, characterSet, false}, message)
{
}

ValidationFormatter::ValidationFormatter(QLineEdit *field, const Rule &rule, const QString &message)
    : MaxBytesFormatterWithCharacterSet(field, rule), _messageString(message)
{
    guardEndOfEditing();
}

bool ValidationFormatter::isValid(const QString &) const
{
    return true;
}

bool ValidationFormatter::controlTextShouldEndEditing()
{
    if (isValid(field()->text()))
        return true;
    // Only a null message becomes "--"; an empty one is passed on as it is.
    showSheet(_messageString.isNull() ? QStringLiteral("--") : _messageString);
    return false;
}
