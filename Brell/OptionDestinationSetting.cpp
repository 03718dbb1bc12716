/*
 * Keeps the destination popup in step with the current destination held by AppPreference, with one
 * course for the launcher and one for the application. _buildPrinterPupup picks the course and has
 * AppPreference fill the popup; when that answers false, selectPrinterPopup writes the popup's
 * choice back through setDestinationInfo. Popup items carry their DestinationInfoPtr as item data,
 * which is how a choice becomes a destination. Each hook is tested before it is called, so the
 * holder may leave it empty.
 */
#include "OptionDestinationSetting.h"

#include "AppPreference.h"
#include "ChooserSheetConroller.h"
#include "CredentialStore.h"
#include "ProcessVariant.h"

#include "Console.h"
#include "Failure.h"
#include "UserDefaults.h"

#include <QAbstractButton>
#include <QComboBox>

namespace {

// The device pair of the destination the application applied last, for the life of the process.
struct DevicePair {
    int type = 0;
    int subType = 0;
};
// One pair for the process, not one per object: every OptionDestinationSetting compares its choice
// with it.
DevicePair lastDevicePair;

void setEnabled(QAbstractButton *button, bool enabled)
{
    if (button)
        button->setEnabled(enabled);
}

} // namespace

OptionDestinationSetting::OptionDestinationSetting(Controls controls, Hooks hooks)
    : controls_(controls), hooks_(std::move(hooks))
{
}

void OptionDestinationSetting::clickedDistinationSetting()
{
    const bool launcher = ProcessVariant::isLauncher();
    // The callback captures this, so the object must still exist when the chooser ends.
    ChooserSheetConroller::sharedInstance().showSheet(controls_.window, [this, launcher] {
        if (launcher || !hooks_.chooserDidEnd)
            _buildPrinterPupup();
        else
            hooks_.chooserDidEnd();
    });
}

DestinationInfoPtr OptionDestinationSetting::_loadDestination() const
{
    const PlistDictionary arguments = hooks_.scriptingArguments ? hooks_.scriptingArguments() : PlistDictionary();
    const QString line = arguments.value(toPrinterKey).toString();
    if (!line.isEmpty())
        return DestinationInfo::destinationInfoWithString(line);
    if (!ProcessVariant::isLauncher())
        return nullptr;
    return DestinationInfo::destinationInfoWithDictionary(UserDefaults::standard().objectForKey(defaultDestinationKey),
                                                          CredentialStore::instance());
}

void OptionDestinationSetting::_buildPrinterPupup()
{
    // The popup keeps what was built when a step fails.
    try {
        if (ProcessVariant::isLauncher())
            buildForLauncher();
        else
            buildForApplication();
    } catch (...) {
        // Read inside the handler, while the exception is still current. It is not rethrown, so
        // the caller carries on, but the steps after the failing one, such as setting the buttons,
        // are skipped.
        const Failure failure = Failure::fromCurrentException();
        Console::line(QStringLiteral("##### exception caught in _buildPrinterPupup %1 %2").arg(failure.name(), failure.reason()));
    }
}

void OptionDestinationSetting::buildForApplication()
{
    AppPreference &preferences = AppPreference::sharedInstance();
    // Any argument counts as scripted, not just toPrinter. Arguments without a toPrinter line
    // therefore give nullptr here, and the hand-over is not consulted.
    const bool scripted = hooks_.scriptingArguments && !hooks_.scriptingArguments().isEmpty();
    const DestinationInfoPtr destination = !scripted ? (hooks_.handedOverDestination ? hooks_.handedOverDestination() : nullptr)
                                                     : _loadDestination();
    if (!preferences.buildDestinationInfoListPupup(controls_.popup, destination))
        selectPrinterPopup();
    if (controls_.popup->count() > 0 && hooks_.showDestinationDetails)
        hooks_.showDestinationDetails(preferences.getDestinationInfo());
    setEnabled(controls_.printButton, false);
    // Applet saving is not built yet: the button stays disabled even with a destination.
}

void OptionDestinationSetting::buildForLauncher()
{
    const bool scripted = hooks_.scriptingArguments && !hooks_.scriptingArguments().isEmpty();
    // Without arguments the rebuild gets nullptr, not the stored default; the user defaults are
    // read here only when there are arguments but no toPrinter line.
    const DestinationInfoPtr destination = scripted ? _loadDestination() : nullptr;
    if (!AppPreference::sharedInstance().buildDestinationInfoListPupup(controls_.popup, destination))
        selectPrinterPopup();
    setEnabled(controls_.printButton, true);
    setEnabled(controls_.saveAppletButton, controls_.popup->count() > 0);
    if (hooks_.didBuildPrinterPopup)
        hooks_.didBuildPrinterPopup();
}

DestinationInfoPtr OptionDestinationSetting::selectedDestination() const
{
    // An empty popup has no current data, and the conversion then yields a null pointer.
    return controls_.popup->currentData().value<DestinationInfoPtr>();
}

void OptionDestinationSetting::selectPrinterPopup(int item)
{
    const DestinationInfoPtr destination =
        item < 0 ? selectedDestination() : controls_.popup->itemData(item).value<DestinationInfoPtr>();
    // Also ends the call for an item index past the end, whose data is invalid.
    if (!destination)
        return;
    if (ProcessVariant::isLauncher()) {
        AppPreference::sharedInstance().setDestinationInfo(destination);
        return;
    }
    // Both numbers must match to skip: after {1, 2}, a destination with {1, 3} is applied and
    // becomes the new pair.
    if (destination->iotType() == lastDevicePair.type && destination->iotSubType() == lastDevicePair.subType)
        return;
    lastDevicePair = {destination->iotType(), destination->iotSubType()};
    AppPreference::sharedInstance().setDestinationInfo(destination);
    // The application holds no table of device names: the destination's own name stands for it.
    controls_.popup->setToolTip(destination->objectNameForDisplay());
}

void OptionDestinationSetting::_restoreDestinationInfoToUi()
{
    if (const DestinationInfoPtr destination = _loadDestination()) {
        const int index = controls_.popup->findText(destination->popupName());
        // A title the popup does not hold gives -1 and falls back on the first item.
        controls_.popup->setCurrentIndex(index >= 0 ? index : 0);
        if (hooks_.showDestinationDetails)
            hooks_.showDestinationDetails(destination);
    }
    selectPrinterPopup();
}
