#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class LoginPasswordCheck;
class QDialog;
class QWidget;
namespace Ui {
class PasswordWindow;
}

// Receives the login password once the password sheet has verified it.
class EnterDelegate {
public:
    virtual ~EnterDelegate();
    virtual void entered(const QString &password) = 0;
};

// The sheet that asks the login user's password before an applet is saved and re-signed. OK is
// enabled exactly while the password field is not empty; it checks the password on a worker
// thread while the sheet waits. A right password goes to the delegate and ends the sheet with 1; a
// wrong one is a critical "PasswordError" alert and the sheet stays open. Cancel ends it with 0.
// The field is emptied whenever the sheet opens or ends. Window from the interface file
// "popoverInputPwdController"; main thread only.
class popoverInputPwdController : public QObject {
    Q_OBJECT
public:
    // The one sheet of the application, as start-up registered it (see ProcessObjectSlot.h).
    static popoverInputPwdController &shareInstance();
    static std::shared_ptr<popoverInputPwdController> install(std::shared_ptr<popoverInputPwdController> controller);

    // Without a check: the login password checked over PAM.
    explicit popoverInputPwdController(std::shared_ptr<const LoginPasswordCheck> check = nullptr);
    ~popoverInputPwdController() override;

    // Empties the password field, disables OK and begins the sheet on the parent's window.
    void showSheet(QWidget *parent);

    // The controls' actions.
    void controlTextDidChange();
    void sheetOk();
    void sheetCancel();

    // Not owned.
    EnterDelegate *delegate() const { return delegate_; }
    void setDelegate(EnterDelegate *delegate) { delegate_ = delegate; }
    // A delegate that goes away leaves the shared sheet, if one is registered.
    static void delegateWillBeDestroyed(EnterDelegate *delegate);

    // Whether the password is the login user's, by the check (blocking: OK runs it on a worker).
    static bool checkPwd(const LoginPasswordCheck &check, const QString &password);
    // Whether a check started by OK is still running.
    bool isChecking() const { return checking_; }

    QDialog *window();

private:
    void windowDidLoad();
    void _checkDidEnd(int sheetOpening, bool right);
    void _endSheet(int returnCode);

    std::shared_ptr<const LoginPasswordCheck> check_;
    QPointer<QDialog> window_;
    std::unique_ptr<Ui::PasswordWindow> ui_;
    EnterDelegate *delegate_ = nullptr;
    bool checking_ = false;
    int sheetOpening_ = 0;   // counts the openings: a check's answer belongs to one
};
