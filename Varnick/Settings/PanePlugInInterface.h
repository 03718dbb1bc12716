#pragma once

#include "PlistValue.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtPlugin>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Bundle;
class ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI;
class PanePlugInCallbackProtocol;
class QComboBox;
class QWidget;

// The pane plug-in contract, host to plug-in. A pane bundle
// (Name.bundle/Contents/{Info.plist, Linux/Name.so, Resources/}) is a Qt plug-in whose root
// object implements PanePlugInFactory; the host asks the factory for one controller per bundle
// and role and owns each controller it gets, so that every controller is destroyed (by the pane
// manager) while the application and the plug-in's library are still there. A plug-in needs
// nothing of the host but this header, PanePlugInCallbackProtocol.h and the settings library.
//
// Main thread only. The host catches whatever escapes from any operation (and from the
// factory's constructor) and names the pane on the console: a pane that fails to load is
// skipped, one that fails later has no view or is left as it was, and the other panes go on.
class PanePlugInInterface {
public:
    virtual ~PanePlugInInterface() = default;

    // Sent once, right after the controller was made. The bundle lives as long as the process;
    // the callback is the pane manager, which outlives every controller: keep both, own neither.
    // NO: the host discards the controller and names the bundle on the console.
    virtual bool initializePanel(const Bundle *bundle, PanePlugInCallbackProtocol *callback) = 0;
    // The pane's view, built on the first call and the same on every later one. Owned by the
    // controller (the host shows it in a tab and never deletes it).
    virtual QWidget *panelView() = 0;
    // The localized pane name (tab labels, tree captions).
    virtual QString panelName() = 0;

    // Optional operations: the host asks the answers...() question first, except where noted.
    virtual bool answersWillShow() const { return false; }
    // Brings the pane's display up to date. Sent during restore to the panes keyed "Layout" and
    // "SpoolOptions" without asking.
    virtual void willShow() {}
    // The pane's option controls, to be registered with the rule engine; nothing when the pane
    // registers none.
    virtual std::optional<QList<ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI *>> getListZOVAUI()
    {
        return std::nullopt;
    }
    // One profile menu: the pop-up that gets the numbered items, the highest number, and the
    // format of the item values (a prefix followed by "%d").
    struct ProfileUiInformation {
        QComboBox *profileUiControl = nullptr;
        int profileNoMax = 0;
        QString fmtOptionKeywod;
    };
    // Option keyword -> its profile menu, in the pane's order; nothing when the pane has none.
    using ProfileUiInformations = std::vector<std::pair<QString, ProfileUiInformation>>;
    virtual std::optional<ProfileUiInformations> profileUiInformations() { return std::nullopt; }
    // Sent during restore, without asking, to the pane keyed "Page".
    virtual void writeAutomaticPapaerTraySelection() {}
};

// The root object of a pane plug-in's library. Qt keeps one root object per library; a bundle
// that the panes tree names with several roles gets one controller per role from it.
class PanePlugInFactory {
public:
    virtual ~PanePlugInFactory() = default;
    // A new controller for the role (empty: no role). The caller owns it; nullptr refuses.
    virtual std::unique_ptr<PanePlugInInterface> createPaneController(const QString &roleName) = 0;
};

// Conventions both sides keep, so that a plug-in needs nothing of the host's own code.
namespace PanePlugInContract {
// The dynamic property of a control (or, in Qt, of a pop-up's item data) that carries its
// represented object, a PlistValue: see Platform/RepresentedObject.h, which reads and writes it.
inline constexpr char representedObjectProperty[] = "representedObject";
// Keys of a represented-object dictionary.
inline const QString optionKeywordKey = QStringLiteral("optionKeyword");
inline const QString mainKeywordKey = QStringLiteral("mainKeyword");
inline const QString optionKeywordsKey = QStringLiteral("optionKeywords");
// An option control in a pane's interface file carries its option keyword as its tool tip; the
// host configures the control from that keyword's UI-definition entry and clears the tool tip.
// The control search looks at a view's direct children and into the pages of tab widgets
// (QTabWidget), never inside any other container: a group box hides its controls.
}

#define PanePlugInFactory_iid "Varnick.PanePlugInFactory/1"
Q_DECLARE_INTERFACE(PanePlugInFactory, PanePlugInFactory_iid)
