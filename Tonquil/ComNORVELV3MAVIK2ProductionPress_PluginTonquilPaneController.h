#pragma once

#include "PanePlugInInterface.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <memory>

class Bundle;
class ColorReplaceBox;
class QAbstractButton;
class QLabel;
class QTabWidget;
class ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI;
class ComNORVELV3MAVIK2ProductionPress_PluginSelectWindowController;
class ComNORVELV3MAVIK2ProductionPress_PluginEditSpotColorPlateWindowController;
namespace Ui {
class Panel;
}

// The special-toner pane: three pages (Basic, Front, Back) switched by three toggle buttons
// that stand in for tabs, the host's option controls placed in the interface file "Panel", and
// a colour-replacement block per side whose page and swatch follow the side's colour options.
// It holds no option value of its own: it reads and writes them through the host's callback
// object, and learns of changes and picker requests through notifications.
//
// Made once by the host (through the plug-in's factory) and kept for the life of the process.
// Main thread only.
class ComNORVELV3MAVIK2ProductionPress_PluginTonquilPaneController final : public QObject,
                                                                             public PanePlugInInterface {
    Q_OBJECT

public:
    using ZOVAUI = ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI;
    using SelectWindow = ComNORVELV3MAVIK2ProductionPress_PluginSelectWindowController;
    using EditSpotColorPlateWindow = ComNORVELV3MAVIK2ProductionPress_PluginEditSpotColorPlateWindowController;

    ComNORVELV3MAVIK2ProductionPress_PluginTonquilPaneController();
    ~ComNORVELV3MAVIK2ProductionPress_PluginTonquilPaneController() override;

    // The registered option control of the keyword; nullptr (with a console line when no
    // control is registered at all) otherwise.
    ZOVAUI *zova(const QString &keyword) const;
    // The action of the three tab buttons: they behave as radio buttons, and the page shown
    // stays shown when its own button is clicked again.
    void clickedFakeTabButton(QAbstractButton *sender);

    // The plug-in contract.
    bool initializePanel(const Bundle *bundle, PanePlugInCallbackProtocol *callback) override;
    QWidget *panelView() override;
    QString panelName() override;
    bool answersWillShow() const override { return true; }
    void willShow() override;
    std::optional<QList<ZOVAUI *>> getListZOVAUI() override;

    // The picker requests of the option controls' extra buttons: each runs its picker (made on
    // the first request and kept) and, when it closes with OK, writes the picked value.
    void clickedSpTonerPatternNameFrontButton();
    void clickedImpSpTonerPatternNameFrontButton();
    void clickedSpTonerCalibrationFrontButton();
    void clickedSpTonerCalibrationBackButton();
    void clickedSpTonerPlateReplaceSpotNameFrontButton();
    void clickedSpTonerPatternNameBackButton();
    void clickedImpSpTonerPatternNameBackButton();
    void clickedSpTonerPlateReplaceSpotNameBackButton();

    // The picker of a file option and the editor of a spot-name option, made on first request.
    SelectWindow *selectWindow(const QString &keyword);
    QString pickerTitle(const QString &keyword) const;
    EditSpotColorPlateWindow *plateWindow(const QString &keyword);

    // One side's colour-space page and swatch, from its current option values.
    void selectTabViewColorSpaceFront();
    void selectTabViewColorSpaceBack();
    void changeBoxColorReplaceFront();
    void changeBoxColorReplaceBack();

private:
    // The widgets of one side's colour-replacement block and the suffix of its keywords.
    struct Side {
        QString suffix;
        QTabWidget *colorSpaceView = nullptr;
        ColorReplaceBox *box = nullptr;
        QLabel *caption = nullptr;
    };

    void awakeFromNib();
    void _postBuildUi();
    QString localized(const QString &key) const;
    std::optional<PlistDictionary> uiDefinitions() const;
    void setUpControls(const QList<ZOVAUI *> &controls);
    void hideColorReplaceBlock(const Side &side);
    void setUpSide(const Side &side);
    void observeColorOptions(const Side &side, void (ComNORVELV3MAVIK2ProductionPress_PluginTonquilPaneController::*selectPage)(),
                             void (ComNORVELV3MAVIK2ProductionPress_PluginTonquilPaneController::*changeBox)());
    void observe(const QString &name, void (ComNORVELV3MAVIK2ProductionPress_PluginTonquilPaneController::*handler)());
    QString value(const Side &side, const char *keywordStem) const;
    void selectTabViewColorSpace(const Side &side);
    void changeBoxColorReplace(const Side &side);
    QList<QAbstractButton *> tabButtons() const;
    void runSelectWindow(const QString &keyword);
    void runPlateWindow(const QString &keyword);

    std::unique_ptr<Ui::Panel> ui_;
    // The pane's top view; the host shows it in a tab, so it is deleted here only while it lives.
    QPointer<QWidget> _View;
    Side front_;
    Side back_;
    const Bundle *_plugInBundle = nullptr;
    PanePlugInCallbackProtocol *_pluginCallbackObject = nullptr;
    QHash<QString, ZOVAUI *> _zovauiList;
    // The registered controls in the order of the interface file, for the host's registration.
    QList<ZOVAUI *> registrationOrder_;
    std::map<QString, std::unique_ptr<SelectWindow>> selectWindows_;
    std::map<QString, std::unique_ptr<EditSpotColorPlateWindow>> plateWindows_;
};
