/*
 * Runs a line edit as a settings field with a type code, limits and a digit count. User edits go
 * to onTextEdited(), which asks the subclass's shouldChangeText() and either records the text in
 * accepted_ or restores what was last recorded there. Text set by code skips that filter and is
 * recorded by onTextChanged(). When editing ends, a numeric field is checked against its range and
 * clamped through the subclass's clampAndReformat(), and the option keyword is posted after that.
 */
#include "ZOVATextFieldBase.h"

#include "Bundle.h"
#include "NotificationNames.h"
#include "NotifyUnit.h"
#include "Placeholders.h"
#include "PlistValue.h"
#include "Presenter.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpression>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {
// The formats of the type codes: display format, C format (alert texts, digit limit) and the
// decimals accepted while typing. Their precisions agree, so one number of decimals formats both.
struct UnitFormat {
    const char *display;
    const char *c;
    int decimals;
};

UnitFormat unitFormatOf(unsigned code)
{
    switch (code) {
    case 1: case 4: return {"%.02f", "%.2f", 2};
    case 3: return {"%.01f", "%.01f", 1};
    case 5: return {"%.03f", "%.03f", 3};
    default: return {"%.0f", "%.0f", 0};
    }
}

bool rewritesOnUnitChange(unsigned code) { return code <= 6; }

bool matchesWhole(const QString &text, const QString &pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

const QString pageNumberCharacters = QStringLiteral(",-0123456789");

bool onlyPageNumberCharacters(const QString &text)
{
    for (const QChar c : text)
        if (!pageNumberCharacters.contains(c))
            return false;
    return true;
}
}

const QString ZOVATextFieldBase::resourceBundleIdentifier = QStringLiteral("com.norvel.settingstextfield");

ZOVATextFieldBase::ZOVATextFieldBase(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &ZOVATextFieldBase::onTextEdited);
    connect(this, &QLineEdit::textChanged, this, &ZOVATextFieldBase::onTextChanged);
    // The cursor is recorded only while the shown text is the accepted one; otherwise a position
    // in a refused text would be restored onto a different text.
    connect(this, &QLineEdit::cursorPositionChanged, this, [this](int, int position) {
        if (!reverting_ && accepted_.text == text())
            accepted_.cursor = position;
    });
}

ZOVATextFieldBase::~ZOVATextFieldBase() = default;

void ZOVATextFieldBase::onTextEdited(const QString &proposed)
{
    if (shouldChangeText(proposed)) {
        accepted_ = {proposed, cursorPosition()};
        emit textDidChange();
        return;
    }
    // Taken back inside the edit: QLineEdit then announces the refused text once more, which
    // onTextChanged recognises as stale because the field no longer holds it.
    reverting_ = true;
    // setText() moves the cursor to the end, so the position is restored after it.
    setText(accepted_.text);
    setCursorPosition(accepted_.cursor);
    reverting_ = false;
}

void ZOVATextFieldBase::onTextChanged(const QString &changed)
{
    if (reverting_ || changed != text())
        return;
    accepted_ = {changed, cursorPosition()};
}

void ZOVATextFieldBase::keyPressEvent(QKeyEvent *event)
{
    // Editing ends before QLineEdit handles the key, so slots on its returnPressed() see the
    // clamped text.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        textDidEndEditing(true);
    QLineEdit::keyPressEvent(event);
}

void ZOVATextFieldBase::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Leaving the window, or a menu or alert over it, leaves the field editor in place.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        textDidEndEditing(true);
}

double ZOVATextFieldBase::doubleValue() const { return PlistValue(text()).doubleValue(); }

double ZOVATextFieldBase::numberAsTyped(const QString &typed) const
{
    QString read = typed;
    if (usesDecimalComma())
        read.replace(u',', u'.');
    return PlistValue(read).doubleValue();
}

bool ZOVATextFieldBase::outOfRange(double number) const { return number < mMinValue || number > mMaxValue; }

QString ZOVATextFieldBase::formatted(double value) const
{
    // Rounded as the C format rounds (2.25 with one decimal is "2.2"), always with ".", whatever
    // the locale of the process.
    std::array<char, 400> buffer;   // the largest double in full with three decimals fits
    // The largest double has 309 digits before the point; with a sign, the point and three
    // decimals that makes 314 of the 400 characters.
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed,
                                       unitFormatOf(mUnit).decimals);
    return QString::fromLatin1(buffer.data(), written.ptr - buffer.data());
}

int ZOVATextFieldBase::typedDecimals() const
{
    // A 0 here makes isNumFormat() refuse a decimal separator altogether.
    return mUnit == 1 || mUnit == 3 || mUnit == 4 || mUnit == 5 ? unitFormatOf(mUnit).decimals : 0;
}

void ZOVATextFieldBase::errorMsg() const
{
    const Bundle *resources = Bundle::bundleWithIdentifier(resourceBundleIdentifier);
    if (!resources)
        return;
    const QString format = resources->localizedString(QStringLiteral("IDM_MSG58"));
    AlertSpec alert;
    alert.message = Placeholders::fill(format, u"s", {formatted(mMinValue), formatted(mMaxValue)});
    Presenter::instance().runAlert(alert);
}

void ZOVATextFieldBase::validate()
{
    if (!isEnabled() || !isNum)
        return;
    if (outOfRange(numberAsTyped(text()))) {
        NotifyUnit::postNotificationName(NotificationNames::textFieldValidateCancel);
        errorMsg();
    }
    clampAndReformat();
}

void ZOVATextFieldBase::textDidEndEditing(bool fromEditor)
{
    // The alert, a slot on editingEnded() or an observer can move the focus and so end editing
    // again; such a nested call returns here.
    if (endingEditing_)
        return;
    endingEditing_ = true;
    // An sValue without a value equals no text, so the first end of editing posts the keyword even
    // for an empty field; after that, unchanged text posts nothing.
    if (!isNum && sValue == text()) {
        endingEditing_ = false;
        return;
    }
    if (isNum) {
        if (outOfRange(numberAsTyped(text())))
            errorMsg();
        clampAndReformat();
    } else {
        sValue = text();
    }
    // The text is already clamped or stored at this point, so both the slots and the keyword's
    // observers read the final value.
    if (fromEditor)
        emit editingEnded();
    NotifyUnit::postNotificationName(NotificationNames::optionChanged(zovatextkeyword));
    endingEditing_ = false;
}

void ZOVATextFieldBase::takeIntValueFrom(int value)
{
    setText(QString::number(value));
    setFocus(Qt::OtherFocusReason);
    textDidEndEditing(false);
}

void ZOVATextFieldBase::setDoubleValue(double value)
{
    // Fixed notation keeps exponents out of the text. 2.3456789 becomes "2.345679", which type
    // code 1 shows as "2.35" if it lies within the limits.
    setText(QString::number(value, 'f', 6));
    validateTextField();
}

void ZOVATextFieldBase::setIntValue(int value)
{
    setText(QString::number(value));
    validateTextField();
}

void ZOVATextFieldBase::validateTextField() { setText(formatted(doubleValueInRange())); }

bool ZOVATextFieldBase::isNumFormat(const QString &typed) const
{
    if (typed.isEmpty())
        return true;
    const bool comma = usesDecimalComma();
    const QString pattern = typedDecimals() == 0 ? QStringLiteral("-?[0-9]*")
                            : comma            ? QStringLiteral("-?[0-9]*[,]?[0-9]*")
                                               : QStringLiteral("-?[0-9]*[.]?[0-9]*");
    if (!matchesWhole(typed, pattern))
        return false;
    const bool negative = typed.startsWith(u'-');
    if (mMinValue >= 0 && negative)
        return false;
    // The limit counts the decimal separator but not a leading minus: with a limit of 4, "-12.5"
    // passes this test and "123.45" does not.
    if (qsizetype(typed.size()) > qsizetype(mMaxDigit) + (negative ? 1 : 0))
        return false;
    const qsizetype point = typed.indexOf(u'.');
    // "2.345" has 5 - 1 - 1 = 3 decimals, one too many for type code 1.
    if (typedDecimals() > 0 && point >= 0 && typed.size() - point - 1 > typedDecimals())
        return false;
    if (refusesLeadingZero() && mMinValue > 0 && typed.startsWith(u'0')) {
        // "0." leads to a number above zero; so does "0," under the decimal comma.
        const QChar second = typed.size() > 1 ? typed[1] : QChar();
        return second == u'.' || (comma && second == u',');
    }
    return true;
}

bool ZOVATextFieldBase::isTextFormat(const QString &typed) const
{
    if (typed.isEmpty())
        return true;
    bool matches = false;
    if (mUnit == 7)
        matches = matchesWhole(typed, QStringLiteral(
            "^[0-9a-zA-Z][0-9a-zA-Z_+-.]+@[0-9a-zA-Z][0-9a-zA-Z_.-]+.[0-9a-zA-Z]+$"));
    else if (usesPageNumberCharacters(mUnit))
        matches = onlyPageNumberCharacters(typed);
    else
        matches = matchesWhole(typed, QStringLiteral("[A-Z0-9a-z._%+-]*"));
    // The digit limit of 0 that a new field starts with refuses everything but empty text.
    return matches && qsizetype(typed.size()) <= qsizetype(mMaxDigit);
}

QString ZOVATextFieldBase::unitCFormat() const { return QString::fromLatin1(unitFormatOf(mUnit).c); }
QString ZOVATextFieldBase::unitFormat() const { return QString::fromLatin1(unitFormatOf(mUnit).display); }

double ZOVATextFieldBase::doubleValueInRange() const
{
    return std::min(std::max(doubleValue(), mMinValue), mMaxValue);
}

int ZOVATextFieldBase::intValueInRange() const
{
    const double v = std::trunc(doubleValueInRange());
    // NaN gets through the range clamp because "<" is false for it, and converting it to int would
    // be undefined. The same holds for values beyond the range of int, hence the second clamp
    // below.
    if (std::isnan(v))
        return 0;
    return int(std::clamp(v, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

void ZOVATextFieldBase::setMin(double value) { mMinValue = value; }

void ZOVATextFieldBase::setMax(double value)
{
    mMaxValue = value;
    // A maximum of 59.99 under type code 1 is "59.99", which gives a limit of 5 with the point
    // counted.
    mMaxDigit = unsigned(formatted(value).size());
}

void ZOVATextFieldBase::setUnit(unsigned code)
{
    mUnit = code;
    // Rewrites without clamping: "75.26" under type code 3 becomes "75.3" whatever the limits are.
    if (rewritesOnUnitChange(code))
        setText(formatted(doubleValue()));
}

void ZOVATextFieldBase::setDigit(unsigned count) { mMaxDigit = count; }
void ZOVATextFieldBase::setNum(bool numeric) { isNum = numeric; }
void ZOVATextFieldBase::setKeyword(const QString &keyword) { zovatextkeyword = keyword; }

void ZOVATextFieldBase::awakeFromNib()
{
    // Removing first keeps a repeated call from leaving two observers.
    NotifyUnit::removeObserver(this, NotificationNames::validate);
    NotifyUnit::addObserver(this, [this](const Notification &) { validate(); }, NotificationNames::validate);
    // The members are set directly: setUnit() would rewrite the text, and setMax() would set the
    // digit limit to the 309 digits of the largest double.
    isNum = true;
    mUnit = 2;
    mMaxDigit = 4;
    mMaxValue = std::numeric_limits<double>::max();
    mMinValue = -std::numeric_limits<double>::max();
}
