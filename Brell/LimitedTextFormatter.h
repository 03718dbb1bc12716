#pragma once

#include "FieldFormatter.h"
#include "StringEscapeConverter.h"

#include <QSet>
#include <QString>

#include <optional>

// The one implementation behind the byte and the length families of text formatters: a text
// may hold at most a maximum count (bytes of the default C-string encoding, or UTF-16 units), no
// control character unless enabled, and, when a character set is given, only its characters.
// The count is taken on the shown text, also when the field stores an escaped form, which may be
// longer. With a minimum, a non-empty text shorter than it keeps editing open with a sheet
// naming the field. Variants that escape show the typed form and store the escaped one.
class LimitedTextFormatter : public FieldFormatter {
    Q_OBJECT
public:
    enum class Count { Bytes, Utf16Units };

    // Refused: a control character (when not enabled) or, with a character set, any character
    // outside it.
    bool containNotAllowedCharactor(const QString &text) const;
    void setControlCharactersEnabled(bool enabled) { _controlCharactersEnabled = enabled; }
    // The text's count by the family's rule.
    qsizetype countOf(const QString &text) const;
    // The allowed characters; none when any character is allowed.
    const std::optional<QString> &characterSet() const { return allowedText_; }
    // Adds a pair to the escape table of an escaping formatter (nothing for the others).
    void replace(const QString &original, const QString &escaped);
    // Adds the standard escape rule (an escaping formatter only).
    void addStandardEscapeRule(bool japanesePreferred);
    bool isEscaping() const { return escapes_; }

    bool isPartialStringValid(const QString &text) const override;
    QString getObjectValue(const QString &text) const override;
    QString stringForObjectValue(const QString &value) const override;

protected:
    struct Rule {
        Count count;
        quint32 minimum = 0;            // 0: no minimum
        quint32 maximum = 0;
        std::optional<QString> characterSet;
        bool escapes = false;
    };
    LimitedTextFormatter(QLineEdit *field, const Rule &rule);
    quint32 minimum() const { return minimum_; }
    quint32 maximum() const { return maximum_; }
    bool controlTextShouldEndEditing() override;

private:
    Count count_;
    quint32 minimum_;
    quint32 maximum_;
    bool _controlCharactersEnabled = false;
    std::optional<QString> allowedText_;
    QSet<char32_t> allowed_;
    bool escapes_;
    StringEscapeConverter _escapeConverter;
};
