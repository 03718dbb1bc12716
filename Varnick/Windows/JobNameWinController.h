#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
namespace Ui {
class JobNameWindow;
}

// The sheet that chooses how a job is named on the print server: automatically ("Auto", row 0)
// or with the name the user types ("Input", row 1). The name field takes at most 255 characters
// and shows the typed name while it stores the name escaped by the standard escape rule; it and
// its caption are enabled exactly when "Input" is chosen. OK with "Input" needs a name of 1 to
// 255 characters; Cancel (also Escape) brings back the choice and name of the sheet's opening.
// The sheet runs window-modal on the opener's window and, after OK, the opener's callback gets
// the controller. The window comes from the interface file "JobName", loaded when first needed
// (every accessor loads it, so values restored before the first showing hold). Main thread only.
class JobNameWinController : public QObject {
    Q_OBJECT
public:
    using DidEndSelector = std::function<void(JobNameWinController &)>;

    // The one sheet of the application, as start-up registered it (see ProcessObjectSlot.h).
    static JobNameWinController &sharedInstance();
    static std::shared_ptr<JobNameWinController> install(std::shared_ptr<JobNameWinController> controller);

    JobNameWinController();
    ~JobNameWinController() override;

    // Selects the first choice whose key equals the key (none: the choice stays), shows the
    // escaped name unescaped in the field, and enables the field as the choice says.
    void restoreValues(const QString &specificJobName, const QString &escapedJobName);
    // The chosen key; "Auto" when none is chosen.
    QString specificJobName();
    // The name as stored (escaped) and as shown.
    QString escapedJobName();
    QString jobName();

    // Keeps the name and choice for Cancel and begins the sheet on the opener's window. A null
    // callback is never called.
    void showSheet(QWidget *opener, DidEndSelector didEndSelector);

    // The controls' actions.
    void selectRatio();
    void sheetOk();
    void sheetCancel();

    // The sheet, loaded when first asked for (again after its opener destroyed it).
    QDialog *window();

private:
    void windowDidLoad();
    void restoreOpeningState();
    void _sheetDidEnd(int returnCode);
    int selectedRow() const;

    QPointer<QDialog> window_;
    std::unique_ptr<Ui::JobNameWindow> ui_;
    QButtonGroup *_SpecificJobNameRadio = nullptr;
    std::vector<QAbstractButton *> rows_;   // the choices in row order; a row's tag is its id
    QLineEdit *_JobNameEdit = nullptr;
    QLabel *_JobNameCaption = nullptr;
    QPushButton *_okButton = nullptr;
    QPushButton *_cancelButton = nullptr;
    QString jobNameBackup;
    int tagBackup = 0;
    DidEndSelector _didEndSelector;
};
