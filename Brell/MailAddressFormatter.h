#pragma once

#include "ValidationFormatter.h"

// A field of one or more mail addresses: runs of characters other than white space, "," and
// ";", separated by runs of those. The field shows the typed text and stores it through its
// escape table, which is empty until pairs are added with replace.
class MailAddressFormatter : public ValidationFormatter {
    Q_OBJECT
public:
    MailAddressFormatter(QLineEdit *field, quint32 minBytes, quint32 maxBytes,
                         const std::optional<QString> &characterSet, const QString &message);

    // Valid when the text fits 128 bytes of UTF-8 and holds at least one address.
    bool isValid(const QString &text) const override;
    // Whether the run of characters from begin to end is an address: only an empty run is not.
    static bool _checkOneAddress(QStringView::const_iterator begin, QStringView::const_iterator end);

    static constexpr qsizetype maxUtf8Bytes = 128;
};
