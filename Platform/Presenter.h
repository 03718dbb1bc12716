#pragma once

#include "PlatformExport.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QWidget;

enum class AlertStyle { Warning, Informational, Critical };

// Answers of alerts: the default (first) button 1, the second 0, the third -1, and -2 when the
// alert could not be shown. Modal windows and sheets end with 1 for OK and 0 for Cancel.
namespace AlertAnswer {
constexpr int Default = 1;
constexpr int Alternate = 0;
constexpr int Other = -1;
constexpr int Failed = -2;
}

struct AlertSpec {
    QString title;         // the message text (bold line); may be empty
    QString message;       // the informative text; shown as it stands, never as a format
    QStringList buttons;   // first is the default; empty: one "OK"
    AlertStyle style = AlertStyle::Warning;
};

struct OpenPanelSpec {
    QString title;
    QString directory;
    QStringList fileTypes;          // extensions without the dot; empty: any file
    bool canChooseFiles = true;
    bool canChooseDirectories = false;
    bool allowsMultipleSelection = false;
};

struct SavePanelSpec {
    QString title;
    QString directory;
    QString fileName;
    QString requiredFileType;       // extension without the dot; empty: any
    QWidget *window = nullptr;      // the window the panel is a sheet of; none: the active one
    QWidget *accessoryView = nullptr;   // shown below the panel's controls, then given back hidden
};

// The one door through which windows show alerts, sheets, modal windows, open and save panels
// and beeps. Every call may come from any thread: it is performed on the main thread and the
// caller waits for the answer (sheets report to their callback on the main thread). The real
// presenter uses Qt dialogs (ConsolePresenter where nobody can answer them); tests install a
// ScriptedPresenter.
class PLATFORM_EXPORT Presenter {
public:
    virtual ~Presenter();

    // The presenter start-up registered (see ProcessObjectSlot.h).
    static Presenter &instance();
    // Installs a presenter for the whole process and answers the one it replaces.
    static std::shared_ptr<Presenter> install(std::shared_ptr<Presenter> presenter);

    int runAlert(const AlertSpec &alert);
    void beginAlertSheet(QWidget *window, const AlertSpec &alert, std::function<void(int)> done);
    int runModal(QDialog *dialog);
    // Shows the dialog window-modal over the window; `done` receives its result code.
    void beginSheet(QDialog *sheet, QWidget *window, std::function<void(int)> done);
    // The chosen paths; empty when cancelled.
    QStringList runOpenPanel(const OpenPanelSpec &panel);
    std::optional<QString> runSavePanel(const SavePanelSpec &panel);
    void beep();

protected:
    virtual int doRunAlert(const AlertSpec &alert) = 0;
    virtual void doBeginAlertSheet(QWidget *window, const AlertSpec &alert, std::function<void(int)> done) = 0;
    virtual int doRunModal(QDialog *dialog) = 0;
    virtual void doBeginSheet(QDialog *sheet, QWidget *window, std::function<void(int)> done) = 0;
    virtual QStringList doRunOpenPanel(const OpenPanelSpec &panel) = 0;
    virtual std::optional<QString> doRunSavePanel(const SavePanelSpec &panel) = 0;
    virtual void doBeep() = 0;
};
