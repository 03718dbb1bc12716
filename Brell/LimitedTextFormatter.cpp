/*
 * Judges a line edit's text by one rule of count, character set and control characters, and maps
 * between the shown text and the stored value. Partial text is tested for refused characters and
 * the maximum only; the minimum waits until editing ends.
 */
#include "LimitedTextFormatter.h"

#include "RLLocalizedString.h"
#include "StringUtil.h"

#include "RepresentedObject.h"

#include <QLineEdit>

namespace {

// The control characters of the system's character sets: the C0 and C1 controls (tab and line
// feed among them) and the format characters.
bool isControlCharacter(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

} // namespace

LimitedTextFormatter::LimitedTextFormatter(QLineEdit *field, const Rule &rule)
    : FieldFormatter(field), count_(rule.count), minimum_(rule.minimum), maximum_(rule.maximum),
      allowedText_(rule.characterSet), escapes_(rule.escapes)
{
    if (allowedText_) {
        // Taken as UCS-4 so that a character of two UTF-16 units is one entry, just as
        // containNotAllowedCharactor walks the text.
        for (char32_t c : allowedText_->toUcs4())
            allowed_.insert(c);
    }
    // With a minimum of 0, controlTextShouldEndEditing accepts every text, so there is nothing to
    // guard.
    if (minimum_ > 0)
        guardEndOfEditing();
}

bool LimitedTextFormatter::containNotAllowedCharactor(const QString &text) const
{
    for (char32_t c : text.toUcs4()) {
        if (!_controlCharactersEnabled && isControlCharacter(c))
            return true;
        // A set that is present but empty refuses every character; an absent one refuses none.
        if (allowedText_ && !allowed_.contains(c))
            return true;
    }
    return false;
}

qsizetype LimitedTextFormatter::countOf(const QString &text) const
{
    return count_ == Count::Bytes ? lengthByBytes(text) : text.size();
}

void LimitedTextFormatter::replace(const QString &original, const QString &escaped)
{
    if (escapes_)
        _escapeConverter.replace(original, escaped);
}

void LimitedTextFormatter::addStandardEscapeRule(bool japanesePreferred)
{
    if (escapes_)
        _escapeConverter.addStandardEscapeRule(japanesePreferred);
}

bool LimitedTextFormatter::isPartialStringValid(const QString &text) const
{
    return !containNotAllowedCharactor(text) && countOf(text) <= qsizetype(maximum_);
}

QString LimitedTextFormatter::getObjectValue(const QString &text) const
{
    return escapes_ ? _escapeConverter.escape(text) : text;
}

QString LimitedTextFormatter::stringForObjectValue(const QString &value) const
{
    return escapes_ ? _escapeConverter.unEscape(value) : value;
}

bool LimitedTextFormatter::controlTextShouldEndEditing()
{
    const QString text = field()->text();
    // An empty text may end editing even with a minimum: with 3, "" and "abc" pass while "ab"
    // brings up the sheet.
    if (minimum_ == 0 || text.isEmpty() || countOf(text) >= qsizetype(minimum_))
        return true;
    showSheet(fillPlaceholders(RLLocalizedString(QStringLiteral("Please specify at least %d characters for %@.")),
                               {QString::number(minimum_), representedTitle(field())}));
    return false;
}
