/*
 * Puts a length or byte limit on a line edit and shows that limit to the user. The four public
 * attach functions differ just in the pair of formatter classes they hand to one template, which
 * picks the plain or the character-set class, adds the escape rule where the formatter asks for
 * it, and finally fills the tool tip and placeholder. The formatter is created for the field and
 * no pointer to it is handed back to the caller.
 */
#include "FormatterAttachment.h"

#include "AppPreference.h"
#include "MaxBytesFormatterWithCharacterSet.h"
#include "MaxBytesFormatterWithEscapeAndCharacterSet.h"
#include "MaxLengthFormatterWithCharacterSet.h"
#include "MaxLengthFormatterWithEscapeAndCharacterSet.h"
#include "StringUtil.h"

#include <QLineEdit>

namespace {

// The plain formatter, or its character-set variant when a set is given, with the standard
// escape rule for the escaping kinds; then the placeholder and tool tip.
template <typename Plain, typename WithSet>
void attachLimit(QLineEdit *field, quint32 maximum, const QString &placeholderFormat,
                 const std::optional<QString> &characterSet)
{
    if (!field)
        return;
    // The choice depends on whether a set was given, not on its content: an empty string still
    // selects the character-set class. The cast gives both branches of the conditional the common
    // base type.
    LimitedTextFormatter *formatter = characterSet ? static_cast<LimitedTextFormatter *>(new WithSet(field, 0, maximum, *characterSet))
                                                   : new Plain(field, 0, maximum);
    // Asking the formatter itself lets one template serve the escaping and the plain kinds.
    if (formatter->isEscaping())
        attachEscapeRule(formatter);
    setPlaceholderStringAndToolTip(field, maximum, placeholderFormat);
}

} // namespace

void attachMaxBytesFormatter(QLineEdit *field, quint32 maxBytes, const QString &placeholderFormat,
                             const std::optional<QString> &characterSet)
{
    attachLimit<MaxBytesFormatter, MaxBytesFormatterWithCharacterSet>(field, maxBytes, placeholderFormat, characterSet);
}

void attachMaxBytesFormatterWithEscape(QLineEdit *field, quint32 maxBytes, const QString &placeholderFormat,
                                       const std::optional<QString> &characterSet)
{
    attachLimit<MaxBytesFormatterWithEscape, MaxBytesFormatterWithEscapeAndCharacterSet>(field, maxBytes,
                                                                                         placeholderFormat, characterSet);
}

void attachMaxLengthFormatter(QLineEdit *field, quint32 maxLength, const QString &placeholderFormat,
                              const std::optional<QString> &characterSet)
{
    attachLimit<MaxLengthFormatter, MaxLengthFormatterWithCharacterSet>(field, maxLength, placeholderFormat, characterSet);
}

void attachMaxLengthFormatterWithEscape(QLineEdit *field, quint32 maxLength, const QString &placeholderFormat,
                                        const std::optional<QString> &characterSet)
{
    attachLimit<MaxLengthFormatterWithEscape, MaxLengthFormatterWithEscapeAndCharacterSet>(field, maxLength,
                                                                                           placeholderFormat, characterSet);
}

void attachEscapeRule(LimitedTextFormatter *formatter)
{
    // The language preference is read at this moment and passed on as a plain flag.
    if (formatter)
        formatter->addStandardEscapeRule(AppPreference::sharedInstance().isJapanesePreferred());
}

void setPlaceholderStringAndToolTip(QLineEdit *field, quint32 maximum, const QString &format)
{
    // Just a null format leaves both texts as they were; an empty one that is not null goes on and
    // replaces them.
    if (!field || format.isNull())
        return;
    // With a maximum of 32, the number goes into the format as the text "32".
    const QString text = fillPlaceholders(format, {QString::number(maximum)});
    field->setToolTip(text);
    field->setPlaceholderText(text);
}
