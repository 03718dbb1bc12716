#pragma once

#include "FieldFormatter.h"

#include <optional>

// Numeric entry: while typing, a field takes only the characters a number of its kind can hold
// (digits for integers; digits and "." for decimals, and "-" when the range reaches below 0).
// Before editing ends the text is read back: a text that is no number, or a number outside the
// minimum and maximum, keeps the focus in the field with a sheet "TOOL TIP (ERROR)"; an empty
// text in an enabled field beeps and shows the tool tip. Numbers are read and shown with "." as
// the decimal separator.
class VoskNumberFormatter : public FieldFormatter {
    Q_OBJECT
public:
    // Attach a formatter to the field (nothing for a null field); the field owns it. The
    // format gives the decimals shown: "0" none, "###0.0" one, "0.00##" two to four.
    static VoskNumberFormatter *attachFloatFormatter(QLineEdit *field, const QString &format, double minimum, double maximum);
    static VoskNumberFormatter *attachFloatFormatter(QLineEdit *field, double minimum, double maximum);
    static VoskNumberFormatter *attachIntFormatter(QLineEdit *field, qint64 minimum, qint64 maximum);

    struct Reading {
        std::optional<double> value;   // none for an empty text
        QString error;                 // localized; empty when the text reads
    };
    Reading read(const QString &text) const;

    QString allowedCharacters() const;
    bool isPartialStringValid(const QString &text) const override;
    // The number's text in the C locale; empty when the text holds none.
    QString getObjectValue(const QString &text) const override;
    // The number shown with the format's decimals; the value itself when it is no number.
    QString stringForObjectValue(const QString &value) const override;
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    // The tool tip of a number field: the localized "Specify %@ for %@." filled with the range
    // (the localized "%@ - %@%@" filled with minimum, maximum and an empty text) and the name.
    QString rangeToolTip(const QString &name) const;

protected:
    bool controlTextShouldEndEditing() override;

private:
    VoskNumberFormatter(QLineEdit *field, const QString &format, double minimum, double maximum, bool allowsFloats);
    QString formatted(double value) const;

    double minimum_;
    double maximum_;
    bool allowsFloats_;
    int minimumDecimals_ = 0;
    int maximumDecimals_ = 0;
};
