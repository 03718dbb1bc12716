#pragma once

#include "DestinationInfo.h"
#include "PlistValue.h"

#include <QPointer>

#include <functional>

class QAbstractButton;
class QComboBox;
class QWidget;

// The destination part of the settings window: the destination popup, the button that opens
// the destination chooser, and what the popup's choice does. The application's settings window
// holds it, and the launcher's window holds it as its reduced settings window (ProcessVariant):
//
// - `clickedDistinationSetting` opens the chooser; the application's chooser ends in its own
//   callback (`chooserDidEnd`), the launcher's in `_buildPrinterPupup`.
// - `_buildPrinterPupup` has the preferences rebuild the popup for the destination of the
//   scripting arguments (the application: without arguments, the hand-over's) and applies the
//   popup's choice when the rebuild answers NO. The application then disables Print (the
//   document shown enables it) and shows the destination's details; the launcher enables Print
//   and enables Save Applet exactly when the popup has items.
// - `_loadDestination` reads the scripting arguments' "toPrinter" line; the launcher falls back
//   on the destination dictionary under "defaultDestination" of the user defaults.
// - `selectPrinterPopup` makes the selected item's destination the current one; the
//   application only when its device pair differs from the one applied last (for the life of
//   the process), and then tells its device in the popup's tool tip.
// - `_restoreDestinationInfoToUi` selects the loaded destination's title and applies the choice.
//
// The controls belong to the window; the holder gives what only it knows through `Hooks`.
// Main thread.
class OptionDestinationSetting {
public:
    struct Controls {
        QWidget *window = nullptr;
        QComboBox *popup = nullptr;
        QAbstractButton *printButton = nullptr;       // may be null
        QAbstractButton *saveAppletButton = nullptr;  // may be null
    };
    struct Hooks {
        // The arguments of the scripting command of the run (empty: none).
        std::function<PlistDictionary()> scriptingArguments;
        // The application's: the destination of the launcher's hand-over file, when any.
        std::function<DestinationInfoPtr()> handedOverDestination;
        // The application's: shows the destination's details under the popup.
        std::function<void(const DestinationInfoPtr &)> showDestinationDetails;
        // The application's end of the destination chooser.
        std::function<void()> chooserDidEnd;
        // The launcher's: told after each rebuild of the popup.
        std::function<void()> didBuildPrinterPopup;
    };

    static inline const QString toPrinterKey = QStringLiteral("toPrinter");
    static inline const QString defaultDestinationKey = QStringLiteral("defaultDestination");

    OptionDestinationSetting(Controls controls, Hooks hooks);

    void clickedDistinationSetting();
    void _buildPrinterPupup();
    DestinationInfoPtr _loadDestination() const;
    // The item's destination (-1: the popup's selected item) becomes the current one.
    void selectPrinterPopup(int item = -1);
    void _restoreDestinationInfoToUi();
    // The launcher's reduced settings window has no destination of its own.
    DestinationInfoPtr _getDistinationInfo() const { return nullptr; }
    DestinationInfoPtr selectedDestination() const;

private:
    void buildForApplication();
    void buildForLauncher();

    Controls controls_;
    Hooks hooks_;
};
