#pragma once

#include "VarnickSettingsExport.h"

#include "PlistValue.h"

#include <QString>
#include <QStringList>

#include <vector>

class Bundle;

// One entry of a UI-definition file, read once into typed answers: every key with its type and
// its default, the texts localized through the "UI" strings table of the pane bundle that owns
// the control (a text without an entry there is shown unchanged). The rule tables are handed over
// exactly as stored, keys in file order, for the rule engine to walk.
//
// The bundle is not owned; it must outlive the entry (pane bundles live as long as the process).
class VARNICK_SETTINGS_EXPORT UiEntry {
public:
    struct Choice {
        QString choice;   // the value string
        QString text;     // localized display text
        bool separator = false;
    };

    UiEntry() = default;
    UiEntry(PlistDictionary entry, const Bundle *bundle);

    // The Boolean of a definition value, the one reading of every flag and rule table: a
    // property-list boolean, or a string read the same way ("YES", "true", "1"); anything else
    // (a number, a dictionary, nothing) is NO.
    static bool booleanOf(const PlistValue &value);

    const PlistDictionary &dictionary() const { return entry_; }
    const Bundle *bundle() const { return bundle_; }

    QString mainKeyword() const;
    // Empty when the entry names no control type.
    QString controlType() const;
    // The localized title ("text_" + the pane's name when the entry has that key); "" without one.
    QString text(const QString &paneName = QString()) const;
    // The control's name in the rule engine's alerts: `text_for_message`, else the title.
    QString textForMessage(const QString &paneName = QString()) const;
    QString headText() const;
    // 0 when the head text is empty; the entry's width, or 36 when it gives none.
    int headTextWidth() const;
    QString headTitleText() const;   // not localized
    // Its two "%@" filled with `min` and `max` as written, when both are given and not empty.
    QString descText() const;
    QString buttonText() const;
    // As written; null when absent.
    QString min() const;
    QString max() const;
    QString defchoice() const;
    QString defaultValue() const;
    // `defchoice`, else `default` (null when neither is given).
    QString initialValue() const;

    // The `choices` that are dictionaries, in display order.
    std::vector<Choice> choices() const;
    QStringList otherControls() const;
    QStringList otherControlsWw() const;
    // The child list: `other_controls_ww` for a decimal-comma language when it is not empty,
    // else `other_controls`.
    QStringList childNames(bool decimalCommaLanguage) const;
    QString otherControlsEnableChoice() const;
    bool hasOnlyTitle() const;   // `onlytitle` is a non-empty array

    PlistDictionary conflict() const;
    PlistDictionary unrestorableConflict() const;
    PlistDictionary condition() const;
    PlistDictionary logicalSumCondition() const;
    PlistDictionary cooperation() const;
    PlistDictionary hide() const;
    QStringList disableForPDE() const;

    // 256 when absent, 0 or less.
    int maxDigit() const;
    QString textType() const;
    // The settings text field's type code for `text_type`: "EMAIL" 7, "ASCII" 8, "NUMOFPAGE" 9,
    // "SPTTEXT" 11, anything else 10.
    unsigned textTypeCode() const;

    bool isEnabledIcon() const;
    bool isEnableSpread() const;
    bool isEnabledButton() const;
    bool isHidden() const;
    bool isTargetOnlyHidden() const;
    bool isGroupMain() const;
    bool isParagraph() const;
    bool holizontally() const;
    bool isInvert() const;
    QString groupIcon() const;     // "group_icon" when absent
    QString groupTitle() const;
    int indentCount() const;
    int blankLineCount() const;
    // `icon` alone stands for both ends.
    QString minIcon() const;
    QString maxIcon() const;
    QString minIconText() const;
    QString maxIconText() const;

private:
    QString plainText(const QString &key) const;
    QString localized(const QString &key) const;
    QString localizedText(const QString &text) const;
    bool flag(const QString &key) const;
    PlistDictionary table(const QString &key) const;
    QStringList names(const QString &key) const;

    PlistDictionary entry_;
    const Bundle *bundle_ = nullptr;
};
