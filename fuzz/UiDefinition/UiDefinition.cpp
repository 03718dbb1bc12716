// The UI-definition reader on arbitrary bytes: the file is read, and every entry's keys are
// taken as the option controls take them, date specs included.
#include "UiDateSpec.h"
#include "UiDefinition.h"

#include <cstddef>
#include <cstdint>

namespace {
// Each answer is thrown away, because the call itself is the check: an accessor must get through
// whatever text the entry holds.
void readEveryKey(const UiEntry &e)
{
    (void)e.mainKeyword();
    (void)e.controlType();
    (void)e.text(QStringLiteral("Pane"));
    (void)e.textForMessage();
    (void)e.headTextWidth();
    (void)e.headTitleText();
    (void)e.descText();
    (void)e.buttonText();
    // All five texts go through the date reader, whether or not they hold a date, with 0 as the
    // second argument. The number that comes out goes straight on into settingsValue, so both
    // directions of the conversion run on the same input.
    for (const QString &spec : {e.min(), e.max(), e.defchoice(), e.defaultValue(), e.initialValue()})
        (void)UiDateSpec::settingsValue(UiDateSpec::seconds(spec, 0));
    (void)e.choices();
    (void)e.childNames(true);
    (void)e.childNames(false);
    (void)e.otherControlsEnableChoice();
    (void)e.hasOnlyTitle();
    (void)e.conflict();
    (void)e.unrestorableConflict();
    (void)e.condition();
    (void)e.logicalSumCondition();
    (void)e.cooperation();
    (void)e.hide();
    (void)e.disableForPDE();
    (void)e.maxDigit();
    (void)e.textTypeCode();
    (void)(e.isEnabledIcon() || e.isEnableSpread() || e.isEnabledButton() || e.isHidden() || e.isTargetOnlyHidden()
           || e.isGroupMain() || e.isParagraph() || e.holizontally() || e.isInvert());
    (void)e.groupIcon();
    (void)e.groupTitle();
    (void)(e.indentCount() + e.blankLineCount());
    (void)(e.minIcon() + e.maxIcon() + e.minIconText() + e.maxIconText());
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // This QByteArray constructor copies the bytes, so the definition does not depend on the
    // caller's buffer.
    const Result<UiDefinition> read = UiDefinition::fromData(
        QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), QStringLiteral("fuzz input"));
    if (!read)
        return 0;
    // The entry is looked up without a second object (null), and a name that yields no entry is
    // passed over.
    for (const QString &name : read->names())
        if (const std::optional<UiEntry> entry = read->entry(name, nullptr))
            readEveryKey(*entry);
    return 0;
}
