#pragma once

#include <QString>

#include <optional>

class LimitedTextFormatter;
class QLineEdit;

// The ways the dialogs limit their text fields. Each does nothing for a null field, installs a
// formatter with minimum 0 (with a character set: the variant that takes only its characters)
// and ends with setPlaceholderStringAndToolTip. The dialogs pass the localized
// "Placeholder Max chars" as the format. Main thread only.

// Bytes of the default C-string encoding (MaxBytesFormatter, MaxBytesFormatterWithCharacterSet).
void attachMaxBytesFormatter(QLineEdit *field, quint32 maxBytes, const QString &placeholderFormat,
                             const std::optional<QString> &characterSet = std::nullopt);
// The same, showing the typed text and storing it escaped by the standard escape rule.
void attachMaxBytesFormatterWithEscape(QLineEdit *field, quint32 maxBytes, const QString &placeholderFormat,
                                       const std::optional<QString> &characterSet = std::nullopt);
// Characters (UTF-16 units) instead of bytes.
void attachMaxLengthFormatter(QLineEdit *field, quint32 maxLength, const QString &placeholderFormat,
                              const std::optional<QString> &characterSet = std::nullopt);
void attachMaxLengthFormatterWithEscape(QLineEdit *field, quint32 maxLength, const QString &placeholderFormat,
                                        const std::optional<QString> &characterSet = std::nullopt);

// Adds the standard escape rule to an escaping formatter, the pairs ordered by whether Japanese
// is the application's preferred language.
void attachEscapeRule(LimitedTextFormatter *formatter);
// With a field and a format: the format filled with the maximum becomes the field's tool tip and
// placeholder text.
void setPlaceholderStringAndToolTip(QLineEdit *field, quint32 maximum, const QString &format);
