/*
 * Runs a modal password prompt whose answer comes from a worker thread. showSheet resets the
 * controls, sheetOk copies the password to a thread and returns at once, and _checkDidEnd receives
 * the result back on the controller's thread. There a right password reaches the delegate and ends
 * the sheet, while a wrong one reopens the field for another try. checking_ keeps a second check
 * from starting, and sheetOpening_ ties each answer to the opening that asked for it.
 */
#include "popoverInputPwdController.h"

#include "ui_popoverInputPwdController.h"

#include "PamLoginPasswordCheck.h"
#include "Presenter.h"
#include "ProcessObjectSlot.h"
#include "RLLocalizedString.h"
#include "SystemInfo.h"
#include "WipeSecret.h"

#include <QDialog>
#include <QPalette>
#include <QThread>

#include <atomic>

namespace {

ProcessObjectSlot<popoverInputPwdController> &sheetSlot()
{
    static ProcessObjectSlot<popoverInputPwdController> slot("password sheet");
    return slot;
}

} // namespace

// Does not detach the object from the sheet: an implementation still set as delegate must call
// delegateWillBeDestroyed, or clear it with setDelegate, before it goes.
EnterDelegate::~EnterDelegate() = default;

popoverInputPwdController &popoverInputPwdController::shareInstance()
{
    return sheetSlot().get();
}

std::shared_ptr<popoverInputPwdController> popoverInputPwdController::install(
    std::shared_ptr<popoverInputPwdController> controller)
{
    return sheetSlot().exchange(std::move(controller));
}

// The comparison leaves a delegate that was set later in place. Only the sheet in the slot is
// looked at, not other controllers.
void popoverInputPwdController::delegateWillBeDestroyed(EnterDelegate *delegate)
{
    if (const std::shared_ptr<popoverInputPwdController> sheet = sheetSlot().shared(); sheet && sheet->delegate_ == delegate)
        sheet->delegate_ = nullptr;
}

// check_ is never null after this, so sheetOk dereferences it without a test.
popoverInputPwdController::popoverInputPwdController(std::shared_ptr<const LoginPasswordCheck> check)
    : check_(check ? std::move(check) : std::make_shared<PamLoginPasswordCheck>())
{
}

popoverInputPwdController::~popoverInputPwdController()
{
    delete window_;
}

QDialog *popoverInputPwdController::window()
{
    // The QPointer turns null if the dialog is destroyed elsewhere; the next call then builds the
    // dialog and its controls anew.
    if (!window_) {
        window_ = new QDialog;
        ui_ = std::make_unique<Ui::PasswordWindow>();
        ui_->setupUi(window_);
        windowDidLoad();
    }
    return window_;
}

void popoverInputPwdController::windowDidLoad()
{
    ui_->_enterTextField->setText(RLLocalizedString(QStringLiteral("PasswordEnter")));
    ui_->_usernameTextField->setText(SystemInfo::instance().userName());
    QPalette black = ui_->_usernameTextField->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    ui_->_usernameTextField->setPalette(black);
    ui_->_cancelButton->setText(RLLocalizedString(QStringLiteral("Cancel")));
    ui_->_okButton->setText(RLLocalizedString(QStringLiteral("OK")));
    ui_->_okButton->setEnabled(false);
    connect(ui_->_pwdTextField, &QLineEdit::textChanged, this, &popoverInputPwdController::controlTextDidChange);
    connect(ui_->_okButton, &QPushButton::clicked, this, &popoverInputPwdController::sheetOk);
    connect(ui_->_cancelButton, &QPushButton::clicked, this, &popoverInputPwdController::sheetCancel);
    // Escape and the window's close button cancel too.
    connect(window_, &QDialog::rejected, this, [this] { ui_->_pwdTextField->clear(); });
}

void popoverInputPwdController::showSheet(QWidget *parent)
{
    QDialog *sheet = window();
    ++sheetOpening_;
    checking_ = false;
    ui_->_pwdTextField->clear();
    // sheetOk disables the field and _endSheet leaves it so, hence a sheet cancelled during a
    // check needs this on its next opening.
    ui_->_pwdTextField->setEnabled(true);
    ui_->_okButton->setEnabled(false);
    Presenter::instance().beginSheet(sheet, parent ? parent->window() : nullptr, nullptr);
}

void popoverInputPwdController::controlTextDidChange()
{
    ui_->_okButton->setEnabled(!checking_ && !ui_->_pwdTextField->text().isEmpty());
}

bool popoverInputPwdController::checkPwd(const LoginPasswordCheck &check, const QString &password)
{
    return check.isPasswordOfUser(SystemInfo::instance().userName(), password);
}

void popoverInputPwdController::sheetOk()
{
    if (checking_ || ui_->_pwdTextField->text().isEmpty())
        return;
    checking_ = true;
    ui_->_okButton->setEnabled(false);
    ui_->_pwdTextField->setEnabled(false);
    auto right = std::make_shared<std::atomic<bool>>(false);
    // The thread holds its own check, password copy and result flag and touches neither the
    // controller nor a widget. The lambda is mutable so that its copy can be wiped.
    QThread *worker = QThread::create([check = check_, password = ui_->_pwdTextField->text(), right]() mutable {
        right->store(checkPwd(*check, password));
        wipeSecret(password);
    });
    const int opening = sheetOpening_;
    // Connected before the start so that a quick check cannot finish unnoticed. With this as
    // context the lambda runs on the controller's thread, and not at all once the controller is
    // gone.
    connect(worker, &QThread::finished, this, [this, worker, opening, right] {
        worker->deleteLater();
        _checkDidEnd(opening, right->load());
    });
    worker->start();
}

void popoverInputPwdController::_checkDidEnd(int opening, bool right)
{
    // The sheet was cancelled, or opened again, while its check ran.
    if (opening != sheetOpening_ || !checking_)
        return;
    checking_ = false;
    ui_->_pwdTextField->setEnabled(true);
    if (!right) {
        AlertSpec alert;
        alert.message = RLLocalizedString(QStringLiteral("PasswordError"));
        alert.buttons = {RLLocalizedString(QStringLiteral("OK"))};
        alert.style = AlertStyle::Critical;
        Presenter::instance().runAlert(alert);
        // The text has not changed, so no signal would enable OK again; checking_ must already be
        // false here.
        controlTextDidChange();
        ui_->_pwdTextField->setFocus();
        return;
    }
    QString password = ui_->_pwdTextField->text();
    if (delegate_)
        delegate_->entered(password);
    wipeSecret(password);
    _endSheet(1);
}

void popoverInputPwdController::sheetCancel()
{
    _endSheet(0);
}

void popoverInputPwdController::_endSheet(int returnCode)
{
    // Makes a pending answer stale: a check begun at opening 1 finds 2 after the cancel, or 3 once
    // the sheet is shown again, and is dropped.
    ++sheetOpening_;
    checking_ = false;
    ui_->_pwdTextField->clear();
    window_->done(returnCode);
    window_->hide();
}
