// The settings window's applet saving: the password sheet where applets are re-signed, the save
// panel with its accessory boxes, the applet's script handed to the applet maker, and the
// re-signing thread.
#include "OptionWinController.h"

#include "ui_Option.h"

#include "AlertUtil.h"
#include "AppletScriptWriter.h"
#include "AppPreference.h"
#include "Bundle.h"
#include "Console.h"
#include "Failure.h"
#include "PrintOptionConverter.h"
#include "StringUtil.h"
#include "SystemInfo.h"
#include "SystemUtil.h"
#include "UserDefaults.h"
#include "WipeSecret.h"
#include "XMLDescription.h"

#include <QAction>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <thread>

namespace {

// Written by _appletScript and read back by toSaveApplet, so the two accessory boxes open as they
// stood when a script was last made.
const QString lastPrintWithoutDlgKey = QStringLiteral("last_IsPrintWithoutDlg");
const QString lastPassPrintOrderDlgKey = QStringLiteral("last_isPassPrintOrderDlg");
// From this framework version on, a saved applet is re-signed.
constexpr double resigningFrameworkVersion = 2299;
constexpr std::chrono::milliseconds appletCheckInterval{500};

// Runs `sudo ARGUMENTS` with the password and a line end on its standard input, the pipe then
// closed, and waits for it to end. The reason when it could not run or failed; nothing else is
// ever said about it, and never the password.
std::optional<QString> runAsAdministrator(const QStringList &arguments, const QString &password)
{
    const QString sudo = SystemInfo::instance().sudoPath();
    QProcess process;
    process.setProgram(sudo);
    process.setArguments(arguments);
    // The child's output goes straight to this process's own channels, so no pipe has to be
    // emptied while waiting.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted())
        return QStringLiteral("cannot run \"%1\": %2").arg(sudo, process.errorString());
    QByteArray line = password.toUtf8() + '\n';
    process.write(line);
    wipeSecret(line);
    // Once the input has ended, a sudo that refuses the password finds no further line to read,
    // instead of waiting for another try. This matters because the wait below has no time limit.
    process.closeWriteChannel();
    process.waitForFinished(-1);
    // A crash counts as a failure as well as a non-zero exit code. The message quotes just the
    // first two arguments, such as "-S codesign", and leaves the rest out.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("\"%1 %2\" ended with %3").arg(sudo, arguments.mid(0, 2).join(u' ')).arg(process.exitCode());
    return std::nullopt;
}

} // namespace

// ---- the menu item and the button

void OptionWinController::_connectAppletActions(QAction *saveAppletItem)
{
    _saveAppletItem = saveAppletItem;
    connect(saveAppletItem, &QAction::triggered, this, &OptionWinController::saveApplet);
    connect(_ui->_saveAppletButton, &QPushButton::clicked, this, &OptionWinController::saveApplet);
    connect(_ui->_isPrintWithoutSettingsWindow, &QCheckBox::clicked, this,
            &OptionWinController::clickedPrintWithoutSettingsWindow);
    // Saving needs a destination: enabled exactly while the destination popup has items.
    QAbstractItemModel *destinations = _ui->_distinationPopup->model();
    for (const auto change : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(destinations, change, this, &OptionWinController::_updateSaveAppletEnabled);
    // A model reset announces no inserted or removed rows, so it needs a connection of its own.
    connect(destinations, &QAbstractItemModel::modelReset, this, &OptionWinController::_updateSaveAppletEnabled);
    _updateSaveAppletEnabled();
}

// Counts the popup's items anew on each call, so the same slot serves inserted rows, removed rows
// and a reset. The menu item is tested because it is null until _connectAppletActions has stored
// it.
void OptionWinController::_updateSaveAppletEnabled()
{
    const bool destinations = _ui->_distinationPopup->count() > 0;
    _ui->_saveAppletButton->setEnabled(destinations);
    if (_saveAppletItem)
        _saveAppletItem->setEnabled(destinations);
}

// ---- saving

void OptionWinController::saveApplet()
{
    // Only the success of this gathering matters here: the values are dropped, and _appletScript
    // gathers them again once a path has been chosen.
    PrintOptions forPrinting;
    if (!_gatherForUse(forPrinting))
        return;
    // Only the whole part of the version counts: 2298.7 becomes 2298 and goes straight to the save
    // panel, while 2299.4 becomes 2299 and asks for the password first.
    _isMacOS13 = std::floor(SystemInfo::instance().appKitVersionNumber()) >= resigningFrameworkVersion;
    if (!_isMacOS13) {
        toSaveApplet();
        return;
    }
    // A password left from an earlier round must not be taken for the answer to this sheet.
    wipeSecret(_enteredPwd);
    popoverInputPwdController &sheet = popoverInputPwdController::shareInstance();
    sheet.setDelegate(this);
    sheet.showSheet(_window.get());
}

// The delegate call of the password sheet. The save panel is opened from the event loop, after
// this call has returned to the sheet, rather than from inside it.
void OptionWinController::entered(const QString &password)
{
    _enteredPwd = password;
    QTimer::singleShot(0, this, &OptionWinController::toSaveApplet);
}

void OptionWinController::toSaveApplet()
{
    UserDefaults &defaults = UserDefaults::standard();
    _ui->_isPrintWithoutSettingsWindow->setChecked(defaults.boolForKey(lastPrintWithoutDlgKey));
    _ui->_isPassPrintOrderDlg->setChecked(defaults.boolForKey(lastPassPrintOrderDlgKey));
    // setChecked does not emit clicked, so the dependent box has to be brought into line by hand.
    _updateEnabledStatesOfSaveApplet();
    SavePanelSpec panel;
    panel.fileName = localized(QStringLiteral("Untitled"));
    if (isDropletApplicationBundle())
        panel.requiredFileType = QStringLiteral("app");
    panel.window = _window.get();
    panel.accessoryView = _ui->_savePanelAccessoryView;
    _didEndSaveSheet(Presenter::instance().runSavePanel(panel));
}

void OptionWinController::clickedPrintWithoutSettingsWindow()
{
    _updateEnabledStatesOfSaveApplet();
}

void OptionWinController::_updateEnabledStatesOfSaveApplet()
{
    _ui->_isPassPrintOrderDlg->setEnabled(_ui->_isPrintWithoutSettingsWindow->isChecked());
}

// Every way out wipes the password member, whether the panel was cancelled, the applet was made or
// making it failed.
void OptionWinController::_didEndSaveSheet(const std::optional<QString> &appletPath)
{
    if (!appletPath) {
        wipeSecret(_enteredPwd);
        return;
    }
    // Set only after makeDroplet has returned. A Failure thrown there or in _appletScript leaves
    // it false, and nothing is re-signed.
    bool handedOff = false;
    RunShowingFailure([&] {
        AppPreference::sharedInstance().makeDroplet(*appletPath, _appletScript());
        handedOff = true;
    });
    // A null password means that none was entered, as on the path without the sheet, so no thread
    // is started.
    if (handedOff && !_enteredPwd.isNull()) {
        // The thread takes the password over: the next save holds its own.
        std::unique_ptr<QThread> thread(QThread::create(&OptionWinController::toRunCmd, *appletPath, _enteredPwd, appletWaitBound));
        // The list owns the thread from here on. A QThread must not be destroyed while it runs, so
        // it stays listed until waitForResignings has waited for it.
        thread->start();
        _resigningThreads.push_back(std::move(thread));
    }
    wipeSecret(_enteredPwd);
}

// Builds the script from the controls as they stand after the save panel has closed. It throws a
// Failure when the option values cannot be gathered, so it has to be called under
// RunShowingFailure, as _didEndSaveSheet does.
QString OptionWinController::_appletScript()
{
    AppletScriptWriter::Terms terms;
    terms.profile = _ui->_profilePopup->currentText();
    if (const DestinationInfoPtr destination = _selectedDestination())
        terms.printer = destination->toString();
    const Result<PrintOptions> current = _gatherPrintOptionValues(false);
    if (!current)
        throw Failure(localized(QStringLiteral("Error")), current.error());
    // The secure values are taken out before the options become text, since the script is saved
    // with the applet.
    terms.option = XMLDescription::xmlDescription(
        PrintOptionConverter::sharedInstance().toInputMgrFormat(_withoutSecureValues(current.value())));
    terms.application = toClassicPath(Bundle::mainBundle().bundlePath());
    terms.bundleForm = isDropletApplicationBundle();
    terms.useServerSettings = _ui->_isUseServerSetting->isChecked();
    terms.writeToFile = _ui->_isSaveToFile->isChecked();
    terms.applyToAllFiles = _ui->_isSameSettingForNext->isChecked();
    terms.direct = _ui->_isPrintWithoutSettingsWindow->isChecked();
    terms.passPrintOrderDlg = _ui->_isPassPrintOrderDlg->isChecked();
    // Reached only when the options were gathered, so a cancelled panel or a failed gathering
    // leaves the remembered box states alone.
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setObject(lastPrintWithoutDlgKey, PlistValue(terms.direct));
    defaults.setObject(lastPassPrintOrderDlgKey, PlistValue(terms.passPrintOrderDlg));
    return AppletScriptWriter::script(terms);
}

// ---- re-signing

void OptionWinController::toRunCmd(const QString &appletPath, QString password, std::chrono::milliseconds waitBound)
{
    // The maker may still be writing the applet.
    const auto giveUp = std::chrono::steady_clock::now() + waitBound;
    // The first look comes before any sleep, so an applet already in place is signed at once. With
    // a bound of two seconds there are then up to four more looks, half a second apart. The steady
    // clock keeps the bound independent of changes to the system time.
    bool appeared = QFileInfo::exists(appletPath);
    while (!appeared && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(appletCheckInterval);
        appeared = QFileInfo::exists(appletPath);
    }
    if (appeared) {
        // This has to come before signing, because codesign refuses bundles that carry certain
        // extended attributes. The -S makes sudo read the password from its standard input, where
        // runAsAdministrator writes it.
        const QStringList clearAttributes{QStringLiteral("-S"), QStringLiteral("xattr"), QStringLiteral("-cr"), appletPath};
        // The identity "-" asks for an ad hoc signature, which needs no certificate. --force
        // replaces a signature already there, and --deep takes in nested code.
        const QStringList sign{QStringLiteral("-S"), QStringLiteral("codesign"), QStringLiteral("--sign"), QStringLiteral("-"),
                               QStringLiteral("--force"), QStringLiteral("--deep"), appletPath};
        std::optional<QString> failure = runAsAdministrator(clearAttributes, password);
        if (!failure)
            failure = runAsAdministrator(sign, password);
        if (failure)
            Console::line(QStringLiteral("##### the applet \"%1\" is not re-signed: %2").arg(appletPath, *failure));
    }
    wipeSecret(password);
}

// Blocks until every started re-signing has ended, then destroys the threads. It has to run before
// the list itself goes away.
void OptionWinController::waitForResignings()
{
    for (const std::unique_ptr<QThread> &thread : _resigningThreads)
        thread->wait();
    _resigningThreads.clear();
}
