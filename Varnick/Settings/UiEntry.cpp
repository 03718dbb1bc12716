/*
 * Answers typed questions about one entry dictionary by looking the key up at each call; nothing
 * is cached. The text getters go through plainText, and those for display go on through
 * localizedText, which needs the bundle. Flags, rule tables and name lists have one small reader
 * each, so that a kind of value is read the same way under every key. Where two keys compete, the
 * presence of the preferred key usually decides, not whether its value is empty.
 */
#include "UiEntry.h"

#include "Bundle.h"
#include "Placeholders.h"

namespace {
const QString uiTable = QStringLiteral("UI");
constexpr int defaultHeadTextWidth = 36;
constexpr int defaultMaxDigit = 256;
}

UiEntry::UiEntry(PlistDictionary entry, const Bundle *bundle) : entry_(std::move(entry)), bundle_(bundle) {}

// A number is accepted as well as a string, so a definition may write 5 or "5". Other types and a
// missing key give a null string, which callers can tell from a text that is present but empty.
QString UiEntry::plainText(const QString &key) const
{
    const PlistValue &v = entry_.value(key);
    if (v.isString())
        return v.toString();
    if (v.isNumber())
        return v.description();
    return QString();
}

QString UiEntry::localizedText(const QString &text) const
{
    // An empty text is returned as it came, so a null stays null and text() can still notice a
    // missing title.
    if (text.isEmpty() || !bundle_)
        return text;
    return bundle_->localizedString(text, uiTable);
}

QString UiEntry::localized(const QString &key) const { return localizedText(plainText(key)); }

bool UiEntry::booleanOf(const PlistValue &value)
{
    // The type is tested before the value, since boolValue alone would also be asked about
    // numbers: an integer 1 is NO here, the string "1" is YES.
    return (value.isBoolean() || value.isString()) && value.boolValue();
}

bool UiEntry::flag(const QString &key) const { return booleanOf(entry_.value(key)); }

PlistDictionary UiEntry::table(const QString &key) const { return entry_.value(key).toDictionary(); }

QStringList UiEntry::names(const QString &key) const { return entry_.value(key).toStringList(); }

QString UiEntry::mainKeyword() const { return plainText(QStringLiteral("mainKeyword")); }
QString UiEntry::controlType() const { return plainText(QStringLiteral("control_type")); }

QString UiEntry::text(const QString &paneName) const
{
    const QString paneKey = QStringLiteral("text_") + paneName;
    // The pane's own key wins as soon as it exists, even with an empty title; the general "text"
    // is not tried then.
    const QString key = !paneName.isEmpty() && entry_.contains(paneKey) ? paneKey : QStringLiteral("text");
    const QString title = localized(key);
    return title.isNull() ? QStringLiteral("") : title;
}

QString UiEntry::textForMessage(const QString &paneName) const
{
    return entry_.contains(QStringLiteral("text_for_message")) ? localized(QStringLiteral("text_for_message")) : text(paneName);
}

QString UiEntry::headText() const { return localized(QStringLiteral("head_text")); }

int UiEntry::headTextWidth() const
{
    if (headText().isEmpty())
        return 0;
    const PlistValue &width = entry_.value(QStringLiteral("head_text_width"));
    // An empty string counts as no width, but a stored 0 is a width and is returned as 0, not as
    // 36.
    if (width.isNull() || (width.isString() && width.toString().isEmpty()))
        return defaultHeadTextWidth;
    return width.intValue();
}

QString UiEntry::headTitleText() const { return plainText(QStringLiteral("head_title_text")); }

QString UiEntry::descText() const
{
    const QString desc = plainText(QStringLiteral("desc_text"));
    // With one bound missing or empty the text is returned with its marks still in it, since
    // filling only one would give a misleading range.
    if (!desc.contains(QLatin1String("%@")) || min().isEmpty() || max().isEmpty())
        return desc;
    return Placeholders::fill(desc, u"@", {min(), max()});
}

QString UiEntry::buttonText() const { return localized(QStringLiteral("button_text")); }
QString UiEntry::min() const { return plainText(QStringLiteral("min")); }
QString UiEntry::max() const { return plainText(QStringLiteral("max")); }
QString UiEntry::defchoice() const { return plainText(QStringLiteral("defchoice")); }
QString UiEntry::defaultValue() const { return plainText(QStringLiteral("default")); }

QString UiEntry::initialValue() const
{
    // An existing but empty `defchoice` still hides `default`.
    return entry_.contains(QStringLiteral("defchoice")) ? defchoice() : defaultValue();
}

std::vector<UiEntry::Choice> UiEntry::choices() const
{
    std::vector<Choice> out;
    for (const PlistValue &item : entry_.value(QStringLiteral("choices")).toArray()) {
        if (!item.isDictionary())
            continue;
        const PlistDictionary &d = item.toDictionary();
        // Wrapping the item in an entry of its own gives it the same reading and localization as
        // the outer entry, with the same bundle.
        const UiEntry choice(d, bundle_);
        // Only the presence of `separator` counts; its value is not read, so a stored NO marks a
        // separator as well.
        out.push_back(Choice{choice.plainText(QStringLiteral("choice")), choice.localized(QStringLiteral("text")),
                             d.contains(QStringLiteral("separator"))});
    }
    return out;
}

QStringList UiEntry::otherControls() const { return names(QStringLiteral("other_controls")); }
QStringList UiEntry::otherControlsWw() const { return names(QStringLiteral("other_controls_ww")); }

QStringList UiEntry::childNames(bool decimalCommaLanguage) const
{
    const QStringList ww = otherControlsWw();
    // An empty list for the decimal-comma languages falls back to the common one, so a definition
    // needs the second list only where the children differ.
    return decimalCommaLanguage && !ww.isEmpty() ? ww : otherControls();
}

QString UiEntry::otherControlsEnableChoice() const { return plainText(QStringLiteral("other_controls_enable_choice")); }

bool UiEntry::hasOnlyTitle() const { return !entry_.value(QStringLiteral("onlytitle")).toArray().empty(); }

PlistDictionary UiEntry::conflict() const { return table(QStringLiteral("conflict")); }
PlistDictionary UiEntry::unrestorableConflict() const { return table(QStringLiteral("unrestorable_conflict")); }
PlistDictionary UiEntry::condition() const { return table(QStringLiteral("condition")); }
PlistDictionary UiEntry::logicalSumCondition() const { return table(QStringLiteral("logical_sum_condition")); }
PlistDictionary UiEntry::cooperation() const { return table(QStringLiteral("cooperation")); }
PlistDictionary UiEntry::hide() const { return table(QStringLiteral("hide")); }
QStringList UiEntry::disableForPDE() const { return names(QStringLiteral("disableForPDE")); }

int UiEntry::maxDigit() const
{
    const int digits = entry_.value(QStringLiteral("max_digit")).intValue();
    // A width limit of 0 or less would leave nothing to type, so 0 and -1 both become 256.
    return digits > 0 ? digits : defaultMaxDigit;
}

QString UiEntry::textType() const { return plainText(QStringLiteral("text_type")); }

unsigned UiEntry::textTypeCode() const
{
    const QString type = textType();
    if (type == QLatin1String("EMAIL"))
        return 7;
    if (type == QLatin1String("ASCII"))
        return 8;
    if (type == QLatin1String("NUMOFPAGE"))
        return 9;
    if (type == QLatin1String("SPTTEXT"))
        return 11;
    // A missing type and an unknown one share this code; the comparison is exact, so "email" in
    // small letters ends here too.
    return 10;
}

bool UiEntry::isEnabledIcon() const { return flag(QStringLiteral("isEnabledIcon")); }
bool UiEntry::isEnableSpread() const { return flag(QStringLiteral("isEnableSpread")); }
bool UiEntry::isEnabledButton() const { return flag(QStringLiteral("isEnabledButton")); }
bool UiEntry::isHidden() const { return flag(QStringLiteral("isHidden")); }
bool UiEntry::isTargetOnlyHidden() const { return flag(QStringLiteral("isTargetOnlyHidden")); }
bool UiEntry::isGroupMain() const { return flag(QStringLiteral("isGroupMain")); }
bool UiEntry::isParagraph() const { return flag(QStringLiteral("isParagraph")); }
bool UiEntry::holizontally() const { return flag(QStringLiteral("holizontally")); }
bool UiEntry::isInvert() const { return flag(QStringLiteral("isInvert")); }

QString UiEntry::groupIcon() const
{
    return entry_.contains(QStringLiteral("groupIcon")) ? plainText(QStringLiteral("groupIcon")) : QStringLiteral("group_icon");
}

QString UiEntry::groupTitle() const { return localized(QStringLiteral("groupTitle")); }
int UiEntry::indentCount() const { return entry_.value(QStringLiteral("indent_count")).intValue(); }
int UiEntry::blankLineCount() const { return entry_.value(QStringLiteral("blank_line_count")).intValue(); }

QString UiEntry::minIcon() const
{
    // As in maxIcon, an `icon` that is present but empty still keeps the separate key from being
    // read.
    return entry_.contains(QStringLiteral("icon")) ? plainText(QStringLiteral("icon")) : plainText(QStringLiteral("min_icon"));
}

QString UiEntry::maxIcon() const
{
    return entry_.contains(QStringLiteral("icon")) ? plainText(QStringLiteral("icon")) : plainText(QStringLiteral("max_icon"));
}

QString UiEntry::minIconText() const { return localized(QStringLiteral("min_icon_text")); }
QString UiEntry::maxIconText() const { return localized(QStringLiteral("max_icon_text")); }
