#pragma once

#include "DestinationInfo.h"
#include "PlistValue.h"
#include "PrintOptions.h"
#include "Result.h"
#include "SettingsRunWindow.h"
#include "popoverInputPwdController.h"

#include <QObject>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class DataSource;
class QAction;
class QThread;
class OptionDestinationSetting;
class QComboBox;
class QKeyEvent;
class SettingsPanes;
class SettingsWindowHost;
namespace Ui {
class OptionWindow;
}

// The settings window of the application and the driver of a run: it takes the launcher's
// hand-over file out of the documents it is given, then walks them one by one, showing the
// settings (destination, profile, favorites, job name, the panes as tabs) and waiting for Print or
// Cancel, or gathering them silently when the same settings apply to the rest or the run asked for
// no dialog. Each document becomes one job of the job queue; after the last the queue is started.
//
// A run lives from startToShowWindow to the queue's start or the window's close; documents that
// arrive meanwhile stay in the drop list and start the next run when this one hands its documents
// back. The window comes from the interface file "Option", loaded before anything touches its
// controls. Main thread only.
class OptionWinController : public QObject, public SettingsRunWindow, public EnterDelegate {
    Q_OBJECT
public:
    // Where the launcher writes its hand-over files: the folder (moved by VARNICK_HANDOVER_DIR, as
    // the launcher honours it) and the file name's beginning.
    static QString handOverFolder();
    static QString handOverPrefix();
    static constexpr int windowDelayMs = 100;
    // The job-password options: never written to the defaults or a favorite.
    static QStringList jobPasswordKeywords();

    explicit OptionWinController(SettingsPanes &panes, QObject *parent = nullptr);
    ~OptionWinController() override;

    // SettingsRunWindow.
    bool isShown() const override;
    void startToShowWindow(SettingsWindowHost &host, const QStringList &filePathList) override;
    void loadAppleScriptArguments(const PlistDictionary &arguments) override;

    // The window, loaded now if needed.
    QWidget *window();
    bool isRunning() const { return _host != nullptr; }

    // The controls' actions.
    void printButton();
    void cancelButton();
    void saveOptSetting();
    void jobNameButton();
    void clickedPrintOrder();
    void clickedIsSameSettingForNext();
    void clickedUseServerSetting();
    void ckickedIsSaveToFile();
    // The plain click opens the destination chooser, which ends in _buildPrinterPupup; with the
    // Alt or Ctrl modifier, the save-favorite sheet.
    void clickedDistinationSetting(Qt::KeyboardModifiers modifiers);
    void selectPrinterPopup();
    void selectProfilePopup();
    void selectFavoritePopup();

    // The favorites popup's operations (none: -1 or an empty text).
    int _indexOfChangePreset() const;
    int _removeChangeingPreset();
    void _removeChangedPresetTitleFromFavoritePopup();
    int _currentFavoriteIndex() const;
    QString _currentFavoriteName() const;
    QString _currentFavoritePath() const;
    std::optional<PrintOptions> _currentFavoriteDictionary(const PrintOptions &defaults) const;
    void _insertPreset(const QString &name, const QString &path);
    // Marking settings that differ from the current favorite. Nothing calls them yet: the popup
    // does not mark changed settings in this application (saving a favorite then saves the
    // selected favorite's options, or the default settings for the default item).
    void _insertChangingPreset();
    bool _isDifferFromCurrentFavorite(const PrintOptions &settings) const;

    // Applet saving (OptionWinControllerApplet.cpp). Where applets are re-signed, the login
    // password is asked first and held until the re-signing thread takes it over.
    void saveApplet();
    void entered(const QString &password) override;
    void toSaveApplet();
    void clickedPrintWithoutSettingsWindow();
    void _updateEnabledStatesOfSaveApplet();
    // The save panel's end: the chosen path, none when cancelled.
    void _didEndSaveSheet(const std::optional<QString> &appletPath);
    // The re-signing, on a thread of its own: waits for the applet to appear (every 0.5 s, at most
    // the bound), clears its extended attributes and signs it again under sudo, the password on
    // sudo's standard input; then wipes the password.
    static constexpr std::chrono::milliseconds appletWaitBound{60000};
    static void toRunCmd(const QString &appletPath, QString password, std::chrono::milliseconds waitBound);
    // Waits for every re-signing thread to end.
    void waitForResignings();
    bool isHoldingPassword() const { return !_enteredPwd.isEmpty(); }

    // The width of the panes tree's first column for the first preferred language.
    static int tabTreeColumnWidth(const QString &language);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowDidLoad();
    void _connectActions();
    void _buildPaneTabs();
    void _showTabTreeIfAny();
    void setupViewStylePopupButton();
    void _loadFirstWindow();
    void _startToShowWindow(const QStringList &filePathList);
    QStringList _takeOutHandOverFiles(const QStringList &filePathList);
    void _writeRunToConsole() const;
    void _forEachFilePath();
    void _finishRun();
    void _finishRunAndStartQueue();
    void _completeToSendJobs();
    void _clearForNext();
    void _showOptionDlg(const QString &path, bool isMulti);
    void _restorePrintOptionValues(const PrintOptions *options);
    void _applyPrintOptions(const PrintOptions &options);
    std::optional<PrintOptions> _storedPrintOption() const;
    Result<PrintOptions> _gatherPrintOptionValues(bool forPrinting);
    bool _gatherForUse(PrintOptions &options);
    bool _convertTableUsable() const;
    void _updateEnabledStates(const QString &bundleName);
    void _updateFilesInfoCaptions(const QString &path);
    void _addJobInfo(const QString &path, const PrintOptions &options);
    void _sheetDidEnd_ForJobName();
    void _syncCheckoBoxesFromPref(bool allBoxes);
    bool _boolValueForKey(const QString &key) const;
    int _totalFileType() const;
    bool _isUnified() const;
    qint64 _totalFileSize() const;
    bool _windowWillClose();
    bool _pressButtonForKey(const QKeyEvent &key);
    void _saveFrame() const;
    void _restoreFrame();
    void _orderTabsSettingsFirst();
    void _titlePrintButton();
    PrintOptions _withoutSecureValues(PrintOptions options) const;

    // The popups (OptionWinControllerPopups.cpp). The destination popup's operations are those
    // of the destination part both applications build (OptionDestinationSetting).
    OptionDestinationSetting &destinationSetting() const;
    void _buildPrinterPupup();
    void _destinationChooserDidEnd();
    void _restoreDestinationInfoToUi();
    DestinationInfoPtr _loadDestination() const;
    DestinationInfoPtr _loadPrinterList() const;
    DestinationInfoPtr _selectedDestination() const;
    void _showDestinationDetails(const DestinationInfoPtr &destination);
    void _buildProfilePopup();
    void _buildFavoritePopup();
    void _reflectCurrentFavoriteToUi();
    void _sheetDidEnd_ForSaveFavorite(const QString &name, const QString &comment);
    std::optional<PrintOptions> _favoriteFileOptions(const QString &path) const;

    // Applet saving (OptionWinControllerApplet.cpp).
    void _connectAppletActions(QAction *saveAppletItem);
    void _updateSaveAppletEnabled();
    QString _appletScript();

    QString localized(const QString &key) const;

    SettingsPanes &_panes;
    std::unique_ptr<Ui::OptionWindow> _ui;
    std::unique_ptr<QWidget> _window;
    DataSource *_dataSource = nullptr;  // the panes tree's model, a child of this controller

    SettingsWindowHost *_host = nullptr;            // while a run is in progress
    SettingsWindowHost *_delegateForQuit = nullptr; // the host of the runs, once one has run
    QStringList _runList;             // the list the run was given, hand-over files included
    QStringList _filePathArray;
    QStringList _printerListArray;
    int _indexOfCurrentFile = 0;
    int _fileType = 0;
    int _jobsOfRun = 0;
    PrintOptions _cancelButtonRestDic;
    PlistDictionary _appleScriptArguments;
    PlistDictionary _runArguments;    // the arguments of the run in progress
    QString _prevSelectedProfileName;
    int CancelStatus = 0;
    int MultFileRestoreFlag = 0;
    bool _closingByRunEnd = false;
    QString _lastFavoriteTitle;
    bool _hasLastFavoriteTitle = false;
    bool _isMacOS13 = false;
    QString _enteredPwd;
    QAction *_saveAppletItem = nullptr;
    std::vector<std::unique_ptr<QThread>> _resigningThreads;
    mutable std::shared_ptr<OptionDestinationSetting> _destinationSetting;   // made with the window's controls
};
