#pragma once

#include "DestinationInfo.h"
#include "PlistValue.h"
#include "PrintOptions.h"
#include "Result.h"
#include "SettingsRunWindow.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

class OptionDestinationSetting;
class QComboBox;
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
class OptionWinController : public QObject, public SettingsRunWindow {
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
    // Alt modifier, the save-favorite sheet.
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
    void _startToShowWindow(const QStringList &filePathList);
    QStringList _takeOutHandOverFiles(const QStringList &filePathList);
    void _writeRunToConsole() const;
    void _forEachFilePath();
    void _finishRun();
    void _completeToSendJobs();
    void _clearForNext();
    void _showOptionDlg(const QString &path, bool isMulti);
    void _restorePrintOptionValues(const PrintOptions *options);
    void _applyPrintOptions(const PrintOptions &options);
    std::optional<PrintOptions> _storedPrintOption() const;
    Result<PrintOptions> _gatherPrintOptionValues(bool forPrinting);
    bool _gatherForUse(PrintOptions &options);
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

    QString localized(const QString &key) const;

    SettingsPanes &_panes;
    std::unique_ptr<Ui::OptionWindow> _ui;
    std::unique_ptr<QWidget> _window;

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
    mutable std::shared_ptr<OptionDestinationSetting> _destinationSetting;   // made with the window's controls
};
