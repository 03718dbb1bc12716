/*
 * Accepts text within the UTF-8 limit that holds a run of non-separators, scanning run by run and
 * stopping at the first that passes.
 */
#include "MailAddressFormatter.h"

#include <algorithm>

namespace {

bool isSeparator(QChar c)
{
    return c.isSpace() || c == u',' || c == u';';
}

} // namespace

MailAddressFormatter::MailAddressFormatter(QLineEdit *field, quint32 minBytes, quint32 maxBytes,
                                           const std::optional<QString> &characterSet, const QString &message)
    : ValidationFormatter(field, Rule{Count::Bytes, minBytes, maxBytes, characterSet, true}, message)
{
}

bool MailAddressFormatter::isValid(const QString &text) const
{
    // Separate from the byte limits given to the constructor, which are counted in the default
    // C-string encoding.
    if (text.toUtf8().size() > maxUtf8Bytes)
        return false;
    const QStringView view(text);
    auto it = view.begin();
    while (it != view.end()) {
        // For ",; " this reaches the end, the run is empty, and the loop finishes with no address.
        it = std::find_if_not(it, view.end(), isSeparator);
        const auto end = std::find_if(it, view.end(), isSeparator);
        if (_checkOneAddress(it, end))
            return true;
        it = end;
    }
    return false;
}

bool MailAddressFormatter::_checkOneAddress(QStringView::const_iterator begin, QStringView::const_iterator end)
{
    return begin != end;
}
