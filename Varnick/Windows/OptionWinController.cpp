/*
 * Takes a list of documents through one run of the settings window and queues a job for each
 * document that is printed. startToShowWindow notes the host and the list, and after a delay
 * _startToShowWindow takes out hand-over files, sets the destination and enters _forEachFilePath.
 * That loop either queues the current document with gathered settings or shows the dialog and
 * returns; printButton queues, advances _indexOfCurrentFile and enters it again. A non-null _host
 * marks a run in progress, and _finishRun clears it before the documents go back to the host. The
 * queue is started after the last document, and closing the window withdraws the run's waiting
 * jobs.
 */
#include "OptionWinController.h"

#include "AboutPanelController.h"
#include "ui_Option.h"

#include "AlertUtil.h"
#include "AppFileType.h"
#include "AppPreference.h"
#include "Bundle.h"
#include "ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI.h"
#include "Console.h"
#include "DataSource.h"
#include "Failure.h"
#include "FileName.h"
#include "HandOverFileReader.h"
#include "JobNameWinController.h"
#include "PrintOptionConverter.h"
#include "PreferredLanguage.h"
#include "PrintOrderWinController.h"
#include "ProgressWinController.h"
#include "PropertyList.h"
#include "ScriptCommandKeys.h"
#include "SettingsPanes.h"
#include "SettingsWindowHost.h"
#include "SimpleProgressWinController.h"
#include "StringUtil.h"
#include "UserDefaults.h"
#include "WipeSecret.h"

#include <QAction>
#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

const QString printOptionKey = QStringLiteral("printOption");
const QString defaultDestinationKey = QStringLiteral("defaultDestination");
const QString defaultProfileKey = QStringLiteral("defaultProfile");
const QString specificJobNameKey = QStringLiteral("KWSpecificJobName");
const QString jobNameKey = QStringLiteral("JobName");
constexpr int waitWindowMaximum = 34;
// The window's frame, kept under its autosave name as "x y width height".
const QString frameKey = QStringLiteral("NSWindow Frame MainWindow");

// A value of another kind, or none, reads as empty options rather than as a failure.
PrintOptions printOptionsOf(const PlistValue &value)
{
    return value.isDictionary() ? PrintOptions::fromDictionary(value.toDictionary()) : PrintOptions();
}

} // namespace

QStringList OptionWinController::jobPasswordKeywords()
{
    // _withoutSecureValues removes these keywords, together with the ones the panes name, before
    // settings are stored in the user defaults.
    return {QStringLiteral("KWFormPassword"), QStringLiteral("KWSecurityPassword")};
}

QString OptionWinController::handOverFolder()
{
    const QByteArray moved = qgetenv("VARNICK_HANDOVER_DIR");
    // An empty variable counts as unset: both give /var/tmp.
    return moved.isEmpty() ? QStringLiteral("/var/tmp") : QFile::decodeName(moved);
}

QString OptionWinController::handOverPrefix()
{
    // Matched as the start of a path: with the default folder, "/var/tmp/__ZOVA_PRINTER_LIST_7" is
    // taken as a hand-over file and not as a document.
    return handOverFolder() + QStringLiteral("/__ZOVA_PRINTER_LIST_");
}

OptionWinController::OptionWinController(SettingsPanes &panes, QObject *parent) : QObject(parent), _panes(panes) {}

OptionWinController::~OptionWinController()
{
    popoverInputPwdController::delegateWillBeDestroyed(this);
    waitForResignings();
    // The password is wiped last, after waitForResignings has returned.
    wipeSecret(_enteredPwd);
}

QString OptionWinController::localized(const QString &key) const
{
    return Bundle::mainBundle().localizedString(key);
}

bool OptionWinController::isShown() const
{
    return _window && _window->isVisible();
}

QWidget *OptionWinController::window()
{
    // _window is set before windowDidLoad runs, so a window() call made during set-up gets the
    // widget being built instead of starting a second one.
    if (!_window) {
        _window = std::make_unique<QWidget>();
        _ui = std::make_unique<Ui::OptionWindow>();
        _ui->setupUi(_window.get());
        windowDidLoad();
    }
    return _window.get();
}

// ---- the run

void OptionWinController::loadAppleScriptArguments(const PlistDictionary &arguments)
{
    // Kept apart from _runArguments, which _loadFirstWindow and _startToShowWindow fill from here.
    // _clearForNext empties both, so the arguments of one script do not reach the next run.
    _appleScriptArguments = arguments;
}

void OptionWinController::startToShowWindow(SettingsWindowHost &host, const QStringList &filePathList)
{
    // A run in progress keeps its documents; later ones wait in the drop list for the next run,
    // which starts when this one hands its documents back.
    if (_host)
        return;
    // From here until _clearForNext a second call returns at the check above, so _host must be set
    // before the timers are started.
    _host = &host;
    _runList = filePathList;
    // The list is read when the timer fires, not now. With this as the context object, neither
    // timer calls back into a destroyed controller.
    QTimer::singleShot(windowDelayMs, this, [this] { _startToShowWindow(_runList); });
    // The first window and its panes are built while the delay runs, so that the delay ends with
    // the window shown; the wait window comes first, as it would after the delay.
    if (!_window)
        QTimer::singleShot(0, this, [this] { _loadFirstWindow(); });
}

void OptionWinController::_loadFirstWindow()
{
    if (_window)
        return;
    SimpleProgressWinController::sharedInstance().setMaxValue(waitWindowMaximum);
    // The arguments must be in place before window(), because the window set-up already builds the
    // destination popup for this run.
    _runArguments = _appleScriptArguments;
    window();
}

QStringList OptionWinController::_takeOutHandOverFiles(const QStringList &filePathList)
{
    const QString prefix = handOverPrefix();
    QStringList documents;
    bool found = false;
    for (const QString &path : filePathList) {
        if (!path.startsWith(prefix)) {
            documents.append(path);
            continue;
        }
        // The first readable one gives the destination lines; every one is taken out.
        if (!found) {
            // A refused file has no value and leaves found false, so the next hand-over file is
            // tried. A file without a destination gives an empty list, which counts as found and
            // replaces the lines of an earlier run. For example, a list of document A, a hand-over
            // file and document B comes back as A and B.
            if (std::optional<QStringList> lines = HandOverFileReader::destinationLines(path)) {
                _printerListArray = std::move(*lines);
                found = true;
            }
        }
    }
    return documents;
}

void OptionWinController::_startToShowWindow(const QStringList &filePathList)
{
    // The window is loaded before anything touches its popups (normally during the delay already).
    _loadFirstWindow();
    _runArguments = _appleScriptArguments;
    // Each run starts from its own scripted or stored settings.
    MultFileRestoreFlag = 0;
    _jobsOfRun = 0;
    // A result shorter than the given list shows that a hand-over file was among the paths; the
    // size comparison below depends on that.
    _filePathArray = _takeOutHandOverFiles(filePathList);
    // The popup holds the destination of this run: the hand-over's, or the scripted one (a later
    // scripted run too, not only the first, whose window set-up builds the popup).
    if (_filePathArray.size() != filePathList.size() || !_runArguments.isEmpty())
        _buildPrinterPupup();
    _writeRunToConsole();
    _indexOfCurrentFile = 0;
    // The box is cleared so that the loop stops at the first document and shows the dialog. The
    // stored or scripted value of the box is applied when _showOptionDlg opens it.
    _ui->_isSameSettingForNext->setChecked(false);
    _syncCheckoBoxesFromPref(false);

    const bool scripted = !_runArguments.isEmpty();
    const bool withoutDialog = scripted && _boolValueForKey(ScriptCommandKey::isPrintWithoutDlg);
    // A direct run does not pass through _showOptionDlg, so its destination and settings are
    // restored here, before the loop gathers them.
    if (withoutDialog) {
        _restoreDestinationInfoToUi();
        _restorePrintOptionValues(nullptr);
        SimpleProgressWinController::sharedInstance().window()->hide();
    }
    // Must be cleared before the order window opens, since its callback sets the flag. The flag
    // and the edited list are read right after modalWindow, which relies on the callback having
    // run by then.
    CancelStatus = 0;
    if (withoutDialog && _filePathArray.size() > 1 && !_boolValueForKey(ScriptCommandKey::isPassPrintOrderDlg)) {
        PrintOrderWinController &order = PrintOrderWinController::sharedInstance();
        order.modalWindow([this, &order](int code) {
            if (code != PrintOrderWinController::okCode) {
                CancelStatus = 1;
                return;
            }
            _filePathArray = order.editedFilePathArray().value_or(QStringList());
        }, _filePathArray);
        // A confirmed but emptied list ends the run by closing the window: the Close event reaches
        // eventFilter, and _windowWillClose finishes the run and asks the host about quitting.
        if (CancelStatus == 0 && _filePathArray.isEmpty()) {
            _window->close();
            return;
        }
    }
    if (CancelStatus == 1) {
        _finishRunAndStartQueue();
        return;
    }
    _forEachFilePath();
}

// What the run received, for whoever watches the console: never an option value.
void OptionWinController::_writeRunToConsole() const
{
    QStringList run{QStringLiteral("### run of %1 documents").arg(_filePathArray.size())};
    run.reserve(_filePathArray.size() + 1);
    for (const QString &path : _filePathArray)
        run.append(QStringLiteral("### document ") + path);
    Console::lines(run);
    if (!_runArguments.isEmpty())
        Console::line(QStringLiteral("### script arguments ") + _runArguments.keys().join(u' '));
    if (const DestinationInfoPtr destination = _selectedDestination())
        Console::line(QStringLiteral("### destination ") + destination->nbpZone() + u' ' + destination->nbpType() + u' '
                      + destination->nbpObject());
}

void OptionWinController::_forEachFilePath()
{
    // Entered at the start of a run and again after each Print. With three documents and the
    // same-settings box off, Print on the first makes the index 1 and the dialog opens for the
    // second. With the box on, the second and third are gathered and queued in the loop without a
    // dialog, and the run ends.
    if (_filePathArray.isEmpty()) {
        _showOptionDlg(QString(), false);
        return;
    }
    const bool withoutDialog = !_runArguments.isEmpty() && _boolValueForKey(ScriptCommandKey::isPrintWithoutDlg);
    if (withoutDialog && !_selectedDestination()) {
        // Nothing can be sent without a destination.
        WarningAlert(localized(QStringLiteral("msgNoDestinationForDirectPrint")));
        _finishRunAndStartQueue();
        return;
    }
    while (_indexOfCurrentFile < _filePathArray.size()) {
        const QString &path = _filePathArray.at(_indexOfCurrentFile);
        if (!_ui->_isSameSettingForNext->isChecked() && !withoutDialog) {
            _showOptionDlg(path, _filePathArray.size() > 1);
            return;
        }
        // Checked here for direct runs alone, because in a run with the dialog printButton has
        // checked the table before it enters the loop. A failure ends the direct run, whereas the
        // dialog would stay open.
        if (withoutDialog && !_convertTableUsable()) {
            _finishRunAndStartQueue();
            return;
        }
        // The document stands for the details, which the gathering refreshes and takes the file
        // type from: each job is gathered with its own document's type.
        _updateFilesInfoCaptions(path);
        // Set explicitly because the caption update leaves _fileType alone while it shows the
        // totals of several documents with the same-settings box on.
        _fileType = AppFileType::sharedInstance().fileTypeFromPath(path);
        PrintOptions options;
        // When the settings cannot be used, even a direct run falls back to the dialog. The index
        // has not moved, so the dialog stands for this same document.
        if (!_gatherForUse(options)) {
            _showOptionDlg(path, _filePathArray.size() > 1);
            return;
        }
        _addJobInfo(path, options);
        ++_indexOfCurrentFile;
    }
    _finishRunAndStartQueue();
}

// The run ends first, so that a queue with nothing to send (a direct run that queued nothing)
// finds no run in progress and lets the application quit, as after a run that sent.
void OptionWinController::_finishRunAndStartQueue()
{
    _finishRun();
    ProgressWinController::sharedInstance()->startJobs(
        this, [this](ProgressWinController *) { _completeToSendJobs(); });
}

void OptionWinController::_finishRun()
{
    // Host and list are copied first because _clearForNext resets both. The run must be cleared
    // before the host gets its documents back: the host may start the next run from that call, and
    // startToShowWindow ignores it while _host is set.
    SettingsWindowHost *host = _host;
    const QStringList runList = _runList;
    _clearForNext();
    if (host)
        host->removePathObjects(runList);
}

void OptionWinController::_completeToSendJobs()
{
    // A later run in progress (its dialog open, or not yet shown) is not quit under.
    if (!_host && !isShown() && _delegateForQuit)
        _delegateForQuit->quitAppIfNeed();
}

void OptionWinController::_clearForNext()
{
    // The last host is remembered past the end of its run, for the quit request after the queue
    // has finished or the window has closed. A call without a run keeps the earlier one.
    if (_host)
        _delegateForQuit = _host;
    _host = nullptr;
    _runList.clear();
    _runArguments = PlistDictionary();
    _appleScriptArguments = PlistDictionary();
    _jobsOfRun = 0;
}

// ---- the dialog

void OptionWinController::_showOptionDlg(const QString &path, bool isMulti)
{
    // The order counts: boxes, destination, profile and settings are restored first, and then the
    // snapshot for Cancel is gathered from the result. A snapshot taken earlier would hold the
    // values of the previous dialog.
    _syncCheckoBoxesFromPref(true);
    _restoreDestinationInfoToUi();
    _prevSelectedProfileName.clear();

    QString profile;
    if (!_runArguments.isEmpty()) {
        profile = _runArguments.value(ScriptCommandKey::profileName).toString();
        // The popup is searched by exact text, so with Japanese preferred each backslash of a
        // scripted name is looked up as a yen sign (U+00A5). A stored default name is searched
        // unchanged.
        if (AppPreference::sharedInstance().isJapanesePreferred())
            profile.replace(u'\\', QChar(0x00A5));
    } else {
        profile = UserDefaults::standard().stringForKey(defaultProfileKey);
    }
    const int profileIndex = _ui->_profilePopup->findText(profile);
    // findText gives -1 for an unknown or empty name, and the first profile is chosen then.
    _ui->_profilePopup->setCurrentIndex(profileIndex >= 0 ? profileIndex : 0);

    _restorePrintOptionValues(nullptr);
    _updateFilesInfoCaptions(path);
    _ui->_isSameSettingForNext->setVisible(isMulti);
    _ui->_isSameSettingForNext->setEnabled(isMulti);
    SimpleProgressWinController::sharedInstance().window()->hide();
    // A job password that cannot be encoded fails the gathering: Cancel then restores the defaults.
    const Result<PrintOptions> shown = _gatherPrintOptionValues(false);
    _cancelButtonRestDic = shown ? shown.value() : PrintOptions();
    _panes.willShowAllBundle();
    // Print needs an entry in the destination popup and a document; windowDidLoad leaves the
    // button disabled until both are there.
    if (_ui->_distinationPopup->count() > 0)
        _ui->_printButton->setEnabled(!_ui->_fileName->text().isEmpty());
    _window->show();
    _window->raise();
    _window->activateWindow();
    Console::line(QStringLiteral("### settings window shown"));
}

std::optional<PrintOptions> OptionWinController::_storedPrintOption() const
{
    // Scripted settings come first; text that does not parse as a dictionary falls through to the
    // stored ones. No value means that nothing is stored, which _restorePrintOptionValues treats
    // differently from empty options.
    const QString scripted = _runArguments.value(ScriptCommandKey::printOption).toString();
    if (!scripted.isEmpty()) {
        const Result<PlistValue> parsed = PropertyList::fromData(scripted.toUtf8(), QStringLiteral("printOption"));
        if (parsed && parsed->isDictionary())
            return PrintOptionConverter::sharedInstance().toPpdKeywordFormat(parsed->toDictionary());
    }
    const PlistValue stored = UserDefaults::standard().objectForKey(printOptionKey);
    if (!stored.isDictionary())
        return std::nullopt;
    return printOptionsOf(stored);
}

void OptionWinController::_applyPrintOptions(const PrintOptions &options)
{
    ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI::setUpdateWithPrintOption(options.toDictionary());
    _panes.restorePrintOptionValues(&options);
    JobNameWinController::sharedInstance().restoreValues(options.value(specificJobNameKey), options.value(jobNameKey));
}

void OptionWinController::_restorePrintOptionValues(const PrintOptions *options)
{
    // Given options are applied as they are, so a caller must already have them in internal
    // keywords, as cancelButton does. Without options the stored ones are converted and applied,
    // but only while MultFileRestoreFlag is 0. printButton sets it to 1, so the dialog for a
    // second document does not load the stored settings over those just used; the panes get a null
    // pointer instead.
    if (options) {
        _applyPrintOptions(*options);
    } else {
        std::optional<PrintOptions> stored = _storedPrintOption();
        if (stored)
            PrintOptionConverter::convertToInternalPpdKeyword(*stored);
        if (stored && MultFileRestoreFlag == 0) {
            _applyPrintOptions(*stored);
        } else {
            ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI::setUpdateWithPrintOption(std::nullopt);
            _panes.restorePrintOptionValues(nullptr);
        }
    }
    // The restore may have changed the job-name sheet's values without the sheet being open, so
    // the shown name is refreshed here.
    _sheetDidEnd_ForJobName();
}

void OptionWinController::_sheetDidEnd_ForJobName()
{
    JobNameWinController &sheet = JobNameWinController::sharedInstance();
    _ui->_jobName->setText(sheet.specificJobName() == QLatin1String("Auto") ? localized(QStringLiteral("Auto"))
                                                                            : sheet.jobName());
}

// ---- gathering

int OptionWinController::_totalFileType() const
{
    // -1 stands for no documents and 0 for mixed types; otherwise the shared type is returned.
    // Types 3, 3 and 5 give 0, while 3 and 3 give 3.
    if (_filePathArray.isEmpty())
        return -1;
    const AppFileType &types = AppFileType::sharedInstance();
    const int first = types.fileTypeFromPath(_filePathArray.first());
    for (const QString &path : _filePathArray) {
        if (types.fileTypeFromPath(path) != first)
            return 0;
    }
    return first;
}

bool OptionWinController::_isUnified() const
{
    // An empty list has the type -1 and so does not count as mixed.
    return _ui->_isSameSettingForNext->isChecked() && _totalFileType() != 0;
}

qint64 OptionWinController::_totalFileSize() const
{
    qint64 total = 0;
    for (const QString &path : _filePathArray)
        total += FileName::status(path).size;
    return total;
}

Result<PrintOptions> OptionWinController::_gatherPrintOptionValues(bool forPrinting)
{
    // This has to come before the panes are gathered: it also refreshes the captions, and with
    // them _fileType, which is passed to the panes below.
    if (forPrinting)
        _updateEnabledStates(QString());
    PrintOptions options = _panes.gatherPrintOptionValues(forPrinting, _fileType, _ui->_isUseServerSetting->isChecked(),
                                                          _ui->_isSameSettingForNext->isChecked(), _isUnified());
    JobNameWinController &sheet = JobNameWinController::sharedInstance();
    const QString specific = sheet.specificJobName();
    if (!specific.isEmpty())
        options.set(specificJobNameKey, specific);
    const QString escaped = sheet.escapedJobName();
    if (!escaped.isEmpty()) {
        // For printing, a name typed earlier is dropped when "Auto" is chosen. For the snapshot
        // and for saving it is kept beside the choice, so it is still there when the user goes
        // back to "Input".
        if (!forPrinting || specific == QLatin1String("Input"))
            options.set(jobNameKey, escaped);
        else
            options.remove(jobNameKey);
    }
    // The result is in canonical keywords, so it has to be converted back before it can go into
    // the panes again, as cancelButton does. The error is handed on; _gatherForUse looks it up as
    // a localization key.
    const Result<void> converted = PrintOptionConverter::convertToCanonicalPpdKeyword(options, true);
    if (!converted)
        return Result<PrintOptions>::failure(converted.error());
    return options;
}

// Without the convert table a ticket would carry none of the settings: nothing is sent.
bool OptionWinController::_convertTableUsable() const
{
    const QString failure = PrintOptionConverter::sharedInstance().tableFailure();
    if (failure.isEmpty())
        return true;
    Console::line(QStringLiteral("##### nothing is sent: ") + failure);
    WarningAlert(failure);
    return false;
}

// The settings for printing, when the conversion and the consistency check let them be used.
bool OptionWinController::_gatherForUse(PrintOptions &options)
{
    const Result<PrintOptions> gathered = _gatherPrintOptionValues(true);
    if (!gathered) {
        WarningAlert(localized(gathered.error()));
        return false;
    }
    // Filled even when the consistency check below fails, so callers must go by the returned flag
    // and not by the contents.
    options = gathered.value();
    return _panes.isPrintOptionConsistencyCheck(options);
}

void OptionWinController::_updateEnabledStates(const QString &bundleName)
{
    _panes.updateEnabledStates(bundleName, _fileType, _isUnified(), _ui->_isUseServerSetting->isChecked(),
                               _ui->_isSameSettingForNext->isChecked());
    // The null path asks for a refresh of the document already shown.
    _updateFilesInfoCaptions(QString());
    _ui->_printOrderButton->show();
}

void OptionWinController::_updateFilesInfoCaptions(const QString &path)
{
    // Null and empty differ here: a null path keeps the document set before, any other path
    // replaces it. The property holds the full path, while the label shows the file name alone.
    if (!path.isNull())
        _ui->_fileName->setProperty("representedObject", path);
    QString typeText;
    qint64 size = 0;
    const AppFileType &types = AppFileType::sharedInstance();
    // With several documents under the same settings the captions stand for all of them: a dash as
    // the name, the summed size, the common type and a plain file icon. _fileType is not changed
    // in this branch.
    if (_filePathArray.size() > 1 && _ui->_isSameSettingForNext->isChecked()) {
        _ui->_fileName->setText(QStringLiteral("-"));
        _ui->_fileName->setToolTip(QString());
        size = _totalFileSize();
        typeText = types.stringFromFileType(_totalFileType());
        _ui->_fileIcon->setPixmap(QFileIconProvider().icon(QFileIconProvider::File).pixmap(32, 32));
    } else {
        const QString shown = _ui->_fileName->property("representedObject").toString();
        const QFileInfo info(shown);
        _ui->_fileName->setText(shown.isEmpty() ? QString() : info.fileName());
        _ui->_fileName->setToolTip(info.fileName());
        size = shown.isEmpty() ? 0 : FileName::status(shown).size;
        _fileType = shown.isEmpty() ? 0 : types.fileTypeFromPath(shown);
        typeText = types.stringFromFileType(_fileType);
        _ui->_fileIcon->setPixmap(shown.isEmpty() ? QPixmap() : QFileIconProvider().icon(info).pixmap(32, 32));
    }
    _ui->_fileInfo->setText(fillPlaceholders(localized(QStringLiteral("Size: %@  Type: %@")),
                                             {SizeToString(quint64(size)), typeText}));
    // The tooltip carries the exact number of bytes, put in place of the literal "%qu", beside the
    // formatted size in the label.
    _ui->_fileInfo->setToolTip(localized(QStringLiteral("%qubyte")).replace(QStringLiteral("%qu"), QString::number(size)));
    _ui->_isSameSettingForNext->setEnabled(_filePathArray.size() > 1);
    _ui->_isSameSettingForNext->setVisible(_filePathArray.size() > 1);
}

// ---- run flags and boxes

bool OptionWinController::_boolValueForKey(const QString &key) const
{
    // A scripted run takes its flags from the script's arguments alone; the user's stored flags
    // are not consulted, not even for a key the script leaves out.
    if (!_runArguments.isEmpty())
        return _runArguments.value(key).boolValue();
    return UserDefaults::standard().boolForKey(key);
}

void OptionWinController::_syncCheckoBoxesFromPref(bool allBoxes)
{
    // Without allBoxes the same-settings box is left as it is, because _startToShowWindow has just
    // cleared it for the first document.
    if (allBoxes)
        _ui->_isSameSettingForNext->setChecked(_boolValueForKey(ScriptCommandKey::isSameSettingForNext));
    _ui->_isUseServerSetting->setChecked(_boolValueForKey(ScriptCommandKey::isUseServerSetting));
    _ui->_isSaveToFile->setChecked(_boolValueForKey(ScriptCommandKey::isWriteToFile));
    _titlePrintButton();
}

void OptionWinController::_titlePrintButton()
{
    _ui->_printButton->setText(localized(_ui->_isSaveToFile->isChecked() ? QStringLiteral("Save") : QStringLiteral("Print")));
}

// ---- actions

void OptionWinController::printButton()
{
    // Without a run, or with no document left at the index, there is nothing to queue, and at()
    // below needs a valid index.
    if (!_host || _indexOfCurrentFile >= _filePathArray.size())
        return;
    if (!_convertTableUsable())
        return;
    PrintOptions options;
    const bool usable = _gatherForUse(options);
    // From now on in this run, _restorePrintOptionValues no longer loads the stored settings.
    if (usable)
        MultFileRestoreFlag = 1;
    if (!usable)
        return;
    _window->hide();
    _addJobInfo(_filePathArray.at(_indexOfCurrentFile), options);
    // The index moves on before the loop is entered; otherwise the document just queued would be
    // shown or queued again. The hidden window comes back if the next document needs the dialog.
    ++_indexOfCurrentFile;
    _forEachFilePath();
}

void OptionWinController::_addJobInfo(const QString &path, const PrintOptions &options)
{
    const DestinationInfoPtr destination = _selectedDestination();
    ProgressWinController::sharedInstance()->addJobInfo(path, destination.get(), options,
                                                       _ui->_isUseServerSetting->isChecked(),
                                                       _ui->_isSaveToFile->isChecked());
    // Counted so that _windowWillClose can withdraw exactly the jobs this run has added.
    ++_jobsOfRun;
}

void OptionWinController::cancelButton()
{
    _panes.setStringValue(QStringLiteral("Color"), QStringLiteral("ColorMode"));
    // The panes go to their defaults first and then get the snapshot taken when the dialog opened.
    // The snapshot is in canonical keywords, so a copy is converted to internal ones before it is
    // applied. Closing the window afterwards ends the run through eventFilter.
    PrintOptions defaults = _panes.defaultSettings();
    _panes.restorePrintOptionValues(&defaults);
    PrintOptions snapshot = _cancelButtonRestDic;
    PrintOptionConverter::convertToInternalPpdKeyword(snapshot);
    _restorePrintOptionValues(&snapshot);
    _window->close();
}

bool OptionWinController::_windowWillClose()
{
    // Only this run's jobs, which have not started: the queue starts them after the last document.
    ProgressWinController::sharedInstance()->freeLastWaitingJobs(size_t(_jobsOfRun));
    // Read before _finishRun clears _host; without it, closing the window outside a run would also
    // ask the host to quit.
    const bool running = _host != nullptr;
    _finishRun();
    if (running && _delegateForQuit)
        _delegateForQuit->quitAppIfNeed();
    return true;
}

bool OptionWinController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != _window.get())
        return QObject::eventFilter(watched, event);
    // Close and Hide are acted on and still passed to the window. Only a key that
    // _pressButtonForKey has used is held back.
    if (event->type() == QEvent::Close)
        _windowWillClose();
    else if (event->type() == QEvent::Hide)
        _saveFrame();
    else if (event->type() == QEvent::KeyPress && _pressButtonForKey(*static_cast<QKeyEvent *>(event)))
        return true;
    return QObject::eventFilter(watched, event);
}

// As in a dialog: Return and Enter press the default button (Print or Save), Escape presses
// Cancel. Keys a control uses itself (a list, a multi-line text) never reach the window.
bool OptionWinController::_pressButtonForKey(const QKeyEvent &key)
{
    // The Enter key of the number pad carries KeypadModifier, so that one is let through; Return
    // with Shift or Control is left to the window.
    if (key.modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier))
        return false;
    QPushButton *button = nullptr;
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        button = _ui->_printButton;
    else if (key.key() == Qt::Key_Escape)
        button = _ui->_cancelButton;
    if (!button)
        return false;
    // A disabled or hidden button is not clicked, but its key still counts as used.
    if (button->isEnabled() && button->isVisible())
        button->click();
    return true;
}

void OptionWinController::_saveFrame() const
{
    // Written when the window hides, which covers Print as well as closing. A window at 100, 80 of
    // size 900 by 700 is stored as "100 80 900 700".
    const QRect frame = _window->geometry();
    UserDefaults::standard().setObject(frameKey, PlistValue(QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y())
                                                                .arg(frame.width()).arg(frame.height())));
}

// The frame the window last had, or the one it was made with, within the screen it opens on:
// never larger than that screen's room, never off it.
void OptionWinController::_restoreFrame()
{
    QRect frame = _window->geometry();
    const QStringList saved = UserDefaults::standard().stringForKey(frameKey).split(u' ');
    // With nothing stored, the empty text splits into one part and the present frame stays. A part
    // that is not a number reads as 0, and a width or height of 0 makes the rectangle invalid, so
    // it is ignored too.
    if (saved.size() == 4) {
        const QRect remembered(saved[0].toInt(), saved[1].toInt(), saved[2].toInt(), saved[3].toInt());
        if (remembered.isValid())
            frame = remembered;
    }
    const QScreen *screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    // The size is bounded before the position, because clamp needs a lower limit that does not
    // exceed the upper one. In a room from 0 to 1439 a frame 900 wide may start at 1439 + 1 - 900
    // = 540 at most, so a stored x of 700 becomes 540.
    frame.setSize(frame.size().boundedTo(room.size()));
    frame.moveTo(std::clamp(frame.x(), room.left(), room.right() + 1 - frame.width()),
                 std::clamp(frame.y(), room.top(), room.bottom() + 1 - frame.height()));
    _window->setGeometry(frame);
}

// The pane views join the window after its own controls, so that by creation Tab would reach
// the bottom row before any setting: the rows below the panes follow the panes instead.
void OptionWinController::_orderTabsSettingsFirst()
{
    const QList<QWidget *> rowsBelowPanes = {
        _ui->_downloadButton, _ui->_downloadSpotColorButton, _ui->_printOrderButton, _ui->_versionInfoButton,
        _ui->_viewStyle, _ui->_isSameSettingForNext, _ui->_isSaveToFile, _ui->_isUseServerSetting,
        _ui->_saveSettingsButton, _ui->_saveAppletButton, _ui->_cancelButton, _ui->_printButton};
    // The last widget of the chain that takes the focus; Qt orders only such widgets.
    QWidget *previous = _window->previousInFocusChain();
    // The focus chain is a ring, so going back from the window starts at its last widget. Coming
    // round to the window again means that none takes the focus by Tab.
    while (previous != _window.get() && !(previous->focusPolicy() & Qt::TabFocus))
        previous = previous->previousInFocusChain();
    if (previous == _window.get() || rowsBelowPanes.contains(previous))
        return;   // no pane views
    for (QWidget *next : rowsBelowPanes) {
        // Each widget is placed right after the one before it, so the list order becomes the Tab
        // order, behind the last pane control.
        QWidget::setTabOrder(previous, next);
        previous = next;
    }
}

PrintOptions OptionWinController::_withoutSecureValues(PrintOptions options) const
{
    // The options are passed by value, so the caller's settings keep their passwords and just the
    // copy to be stored loses them.
    QStringList secure = jobPasswordKeywords();
    secure += _panes.secureKeywords();
    for (const QString &keyword : secure)
        options.remove(keyword);
    return options;
}

void OptionWinController::saveOptSetting()
{
    PrintOptions forPrinting;
    // This gathering for printing is made for its checks alone. What is stored comes from the
    // second gathering below, which keeps a typed job name even while "Auto" is chosen.
    if (!_gatherForUse(forPrinting))
        return;
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setObject(ScriptCommandKey::isSameSettingForNext, PlistValue(_ui->_isSameSettingForNext->isChecked()));
    defaults.setObject(ScriptCommandKey::isUseServerSetting, PlistValue(_ui->_isUseServerSetting->isChecked()));
    defaults.setObject(ScriptCommandKey::isWriteToFile, PlistValue(_ui->_isSaveToFile->isChecked()));
    const Result<PrintOptions> current = _gatherPrintOptionValues(false);
    // A failed or empty gathering leaves the settings stored earlier in place, while the boxes,
    // destination and profile are still saved.
    if (current && !current->isEmpty())
        defaults.setObject(printOptionKey, PlistValue(_withoutSecureValues(current.value()).toDictionary()));
    if (const DestinationInfoPtr destination = _selectedDestination())
        defaults.setObject(defaultDestinationKey, PlistValue(destination->toDictionary()));
    defaults.setObject(defaultProfileKey, PlistValue(_ui->_profilePopup->currentText()));
    const Result<void> written = defaults.synchronize();
    if (!written)
        WarningAlert(written.error());
}

void OptionWinController::jobNameButton()
{
    // The callback runs after OK alone. After Cancel the sheet has its opening values again, so
    // the shown name still fits.
    JobNameWinController::sharedInstance().showSheet(_window.get(), [this](JobNameWinController &) { _sheetDidEnd_ForJobName(); });
}

void OptionWinController::clickedPrintOrder()
{
    // Only the documents not queued yet are reordered: those before the current one are jobs.
    PrintOrderWinController &order = PrintOrderWinController::sharedInstance();
    // With documents A, B and C and the index at 1, A is already a job: the order window gets B
    // and C, and a swap gives A, C, B. The index stays valid because the queued part is put back
    // in front unchanged.
    const QStringList queued = _filePathArray.mid(0, _indexOfCurrentFile);
    // Set by the callback and read after modalWindow returns. It tells an emptied order from a
    // cancelled one, so that Cancel in a dialog without documents does not close the window.
    bool confirmed = false;
    order.modalWindow([this, &order, &confirmed, queued](int code) {
        if (code != PrintOrderWinController::okCode)
            return;
        confirmed = true;
        _filePathArray = queued + order.editedFilePathArray().value_or(QStringList());
    }, _filePathArray.mid(_indexOfCurrentFile));
    // An emptied order ends the run, as it does before a scripted direct run.
    if (confirmed && _indexOfCurrentFile >= _filePathArray.size()) {
        _window->close();
        return;
    }
    // value() gives a null path when there is no document at the index, which the caption update
    // takes as a plain refresh.
    _updateFilesInfoCaptions(_filePathArray.value(_indexOfCurrentFile));
    // Documents added to a dialog that opened with none can be printed at once.
    if (confirmed && _ui->_distinationPopup->count() > 0)
        _ui->_printButton->setEnabled(!_ui->_fileName->text().isEmpty());
}

void OptionWinController::clickedIsSameSettingForNext()
{
    // The box decides whether the documents count as unified, so the pane states and the captions,
    // with single or total figures, are both renewed.
    _updateEnabledStates(QString());
}

void OptionWinController::clickedUseServerSetting()
{
    _updateEnabledStates(QString());
}

void OptionWinController::ckickedIsSaveToFile()
{
    _titlePrintButton();
}

// ---- window set-up

void OptionWinController::windowDidLoad()
{
    // The order of set-up matters: the data source exists before the view style uses it, and the
    // panes are added before the tree style is chosen and before the Tab order is set behind them.
    // The frame comes last, when the window has its contents.
    _ui->_captionFile->setText(localized(QStringLiteral("File")));
    _ui->_captionPrinter->setText(localized(QStringLiteral("Printer")));
    _ui->_captionProfileSettings->setText(localized(QStringLiteral("Profile Settings")));
    _ui->_JobNameButton->setText(fillPlaceholders(QStringLiteral("%@..."), {localized(QStringLiteral("Job name"))}));
    _ui->_setDestinationButton->setText(localized(QStringLiteral("Recipient Settings...")));
    _ui->_downloadButton->setText(localized(QStringLiteral("Retrieve...")));
    _ui->_downloadSpotColorButton->setText(localized(QStringLiteral("Spot Color...")));
    _ui->_printOrderButton->setText(localized(QStringLiteral("Print Order Settings...")));
    _ui->_versionInfoButton->setText(localized(QStringLiteral("version info...")));
    _ui->_saveSettingsButton->setText(localized(QStringLiteral("Save Settings etc")));
    _ui->_saveAppletButton->setText(localized(QStringLiteral("Save Applet")));
    _ui->_cancelButton->setText(localized(QStringLiteral("Cancel")));
    _ui->_printButton->setText(localized(QStringLiteral("Print")));
    _ui->_printButton->setEnabled(false);
    _ui->_isSameSettingForNext->setText(localized(QStringLiteral("Print the following files with the same settings")));
    _ui->_isSaveToFile->setText(localized(QStringLiteral("Output to File")));
    _ui->_isUseServerSetting->setText(localized(QStringLiteral("Use settings in file or server")));
    // The applet save panel's accessory view: shown inside that panel only.
    _ui->_isPrintWithoutSettingsWindow->setText(localized(QStringLiteral("Direct print without displaying settings window.")));
    _ui->_isPassPrintOrderDlg->setText(localized(QStringLiteral("Print without order settings window.")));
    // These values are what setupViewStylePopupButton reads: 1 shows tabs, 2 shows the tree.
    _ui->_viewStyle->setItemData(0, 1);
    _ui->_viewStyle->setItemData(1, 2);
    // The windows of these buttons come later: present, not usable yet.
    for (QWidget *later : {static_cast<QWidget *>(_ui->_downloadButton), static_cast<QWidget *>(_ui->_downloadSpotColorButton)})
        later->setEnabled(false);

    _dataSource = new DataSource(this);
    _dataSource->attachTo(_ui->_outlineView);
    // A failure is shown and set-up goes on: the window is usable with what was built.
    RunShowingFailure([this] { _buildPaneTabs(); });
    _showTabTreeIfAny();
    setupViewStylePopupButton();
    _orderTabsSettingsFirst();
    _ui->_printButton->setDefault(true);

    // The popups share one guarded step, so a failure in one skips the popups after it but not the
    // title, the connections or the frame.
    RunShowingFailure([this] {
        _buildProfilePopup();
        _buildPrinterPupup();
        _buildFavoritePopup();
    });
    _ui->_favoritePopup->hide();
    RunShowingFailure([this] {
        const QString title = AppPreference::sharedInstance().optionWindowTitleWithAppName();
        _window->setWindowTitle(
            title.isEmpty() ? Bundle::mainBundle().objectForInfoDictionaryKey(QStringLiteral("CFBundleName")).toString() : title);
    });
    // Without the filter, closing the window would not end the run, and the frame and the Return
    // and Escape keys would not be handled.
    _window->installEventFilter(this);
    _connectActions();
    _restoreFrame();
}

void OptionWinController::_connectActions()
{
    connect(_ui->_printButton, &QPushButton::clicked, this, &OptionWinController::printButton);
    connect(_ui->_cancelButton, &QPushButton::clicked, this, &OptionWinController::cancelButton);
    connect(_ui->_JobNameButton, &QPushButton::clicked, this, &OptionWinController::jobNameButton);
    connect(_ui->_printOrderButton, &QPushButton::clicked, this, &OptionWinController::clickedPrintOrder);
    connect(_ui->_versionInfoButton, &QPushButton::clicked, this, &AboutPanelController::runModalPanel);
    connect(_ui->_isSameSettingForNext, &QCheckBox::clicked, this, &OptionWinController::clickedIsSameSettingForNext);
    connect(_ui->_isUseServerSetting, &QCheckBox::clicked, this, &OptionWinController::clickedUseServerSetting);
    connect(_ui->_isSaveToFile, &QCheckBox::clicked, this, &OptionWinController::ckickedIsSaveToFile);
    connect(_ui->_setDestinationButton, &QPushButton::clicked, this,
            [this] { clickedDistinationSetting(QApplication::keyboardModifiers()); });
    connect(_ui->_distinationPopup, &QComboBox::activated, this, &OptionWinController::selectPrinterPopup);
    connect(_ui->_profilePopup, &QComboBox::activated, this, &OptionWinController::selectProfilePopup);
    connect(_ui->_favoritePopup, &QComboBox::activated, this, &OptionWinController::selectFavoritePopup);
    connect(_ui->_viewStyle, &QComboBox::activated, this, &OptionWinController::setupViewStylePopupButton);
    // Both actions have the button as their parent and are deleted with it.
    auto *saveSettings = new QAction(localized(QStringLiteral("Save Settings")), _ui->_saveSettingsButton);
    auto *saveApplet = new QAction(localized(QStringLiteral("Save Applet")), _ui->_saveSettingsButton);
    connect(saveSettings, &QAction::triggered, this, &OptionWinController::saveOptSetting);
    _connectAppletActions(saveApplet);
    _ui->_saveSettingsButton->addAction(saveSettings);
    _ui->_saveSettingsButton->addAction(saveApplet);
}

void OptionWinController::_buildPaneTabs()
{
    // The remaining tabs move up after each removal, so index 0 is taken until none is left.
    // removeTab does not delete the page widgets, so the panes' views survive.
    while (_ui->_tabView->count() > 0)
        _ui->_tabView->removeTab(0);
    for (const SettingsPanes::Pane &pane : _panes.panes()) {
        if (pane.bundleName.isEmpty() || !pane.view)
            continue;
        const int index = _ui->_tabView->addTab(pane.view, pane.label);
        // The object name lets a tab page be told by its pane's bundle name.
        _ui->_tabView->widget(index)->setObjectName(pane.bundleName);
    }
    _ui->_paneBox->setVisible(_ui->_tabView->count() > 0);
}

int OptionWinController::tabTreeColumnWidth(const QString &language)
{
    static const std::pair<const char *, int> widths[] = {{"es", 460}, {"de", 230}, {"it", 365}, {"fr", 415}};
    const QString code = PreferredLanguage::primaryCode(language);
    for (const auto &[known, width] : widths) {
        // The primary code "de" gives 230; a code outside the table, such as "ja", gives the
        // general width of 185.
        if (code == QLatin1String(known))
            return width;
    }
    return 185;
}

// The tree itself (its rows and their selection) belongs to its data source; the window makes its
// column fit the pane names of the user's language and chooses the style that shows it.
void OptionWinController::_showTabTreeIfAny()
{
    const bool tree = _panes.hasTabTree();
    if (tree) {
        QTreeView *outline = _ui->_outlineView;
        const int width = tabTreeColumnWidth(PreferredLanguage::first());
        outline->setColumnWidth(0, width);
        // The frame is added on both sides so that the column fits without scrolling sideways: 460
        // with a frame of 1 makes 462.
        outline->setFixedWidth(width + 2 * outline->frameWidth());
    }
    // Setting the index in code does not emit activated, so windowDidLoad calls
    // setupViewStylePopupButton itself right afterwards.
    _ui->_viewStyle->setCurrentIndex(tree ? 1 : 0);
}

void OptionWinController::setupViewStylePopupButton()
{
    // Anything other than 2 means tabs, including an entry without data, which reads as 0.
    const bool tabs = _ui->_viewStyle->currentData().toInt() != 2;
    _ui->_outlineView->setVisible(!tabs);
    _ui->_tabView->tabBar()->setVisible(tabs);
    _ui->_tabView->setDocumentMode(!tabs);
    // The tree lists the panes in its style only; the tab style gives the nested tab views it
    // listed their tabs back.
    _dataSource->setRootTabView(tabs ? nullptr : _ui->_tabView);
    // The reload works on the root set just above, so it has to follow it; in the tree style a row
    // can be selected only once the rows exist.
    _dataSource->reloadData();
    if (tabs)
        _dataSource->giveBackNestedTabs();
    else
        _dataSource->selectRowOfShownTabs(_ui->_outlineView);
    // A pane's own tab buttons stand in for the tree's rows in the tree style.
    for (int i = 0; i < _ui->_tabView->count(); ++i) {
        for (QWidget *child : _ui->_tabView->widget(i)->findChildren<QWidget *>()) {
            // findChildren goes through all levels of the page. A widget without the property
            // gives an invalid value, which reads as false, and is left alone.
            if (child->property("fakeTabButton").toBool())
                child->setVisible(tabs);
        }
    }
}
