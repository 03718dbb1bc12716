/*
 * Runs the sheet that picks how a job is named and hands out the choice by key and the name in
 * escaped or plain form. The dialog is built on first use, and windowDidLoad ties each radio
 * button to its row number and its key, so the choice can be read either way. showSheet keeps the
 * present state; OK closes with code 1 and leads to the opener's callback, while a rejected dialog
 * goes back to the kept state. The accessors read the live widgets, so values set by restoreValues
 * are what the next showSheet backs up.
 */
#include "JobNameWinController.h"

#include "ui_JobName.h"

#include "ControlUtil.h"
#include "FieldFormatter.h"
#include "FormatterAttachment.h"
#include "RLLocalizedString.h"

#include "Presenter.h"
#include "ProcessObjectSlot.h"
#include "RepresentedObject.h"

#include <QButtonGroup>
#include <QDialog>

#include <algorithm>

namespace {

const QString autoKey = QStringLiteral("Auto");
const QString inputKey = QStringLiteral("Input");
constexpr int maxJobNameLength = 255;

} // namespace

namespace {
ProcessObjectSlot<JobNameWinController> &jobNameSlot()
{
    static ProcessObjectSlot<JobNameWinController> slot("job-name sheet");
    return slot;
}
}

JobNameWinController &JobNameWinController::sharedInstance()
{
    return jobNameSlot().get();
}

std::shared_ptr<JobNameWinController> JobNameWinController::install(std::shared_ptr<JobNameWinController> controller)
{
    return jobNameSlot().exchange(std::move(controller));
}

JobNameWinController::JobNameWinController() = default;

JobNameWinController::~JobNameWinController()
{
    // The sheet may already have been destroyed with its opener; the QPointer is null then, and
    // deleting null does nothing.
    delete window_.data();
}

QDialog *JobNameWinController::window()
{
    // A destroyed sheet makes this pointer null, so the next call builds a new one and
    // windowDidLoad renews the raw widget pointers that died with the old one.
    if (!window_) {
        window_ = new QDialog;
        ui_ = std::make_unique<Ui::JobNameWindow>();
        ui_->setupUi(window_);
        windowDidLoad();
    }
    return window_;
}

void JobNameWinController::windowDidLoad()
{
    _SpecificJobNameRadio = ui_->_SpecificJobNameRadio;
    rows_ = {ui_->_autoRadio, ui_->_inputRadio};
    _JobNameEdit = ui_->_JobNameEdit;
    _JobNameCaption = ui_->_JobNameCaption;
    _okButton = ui_->_okButton;
    _cancelButton = ui_->_cancelButton;

    const QString keys[] = {autoKey, inputKey};
    for (int row = 0; row < int(rows_.size()); ++row) {
        rows_[size_t(row)]->setText(RLLocalizedString(keys[row]));
        setRepresentedObject(rows_[size_t(row)], PlistValue(keys[row]));
        // The id is the row index, so checkedId() is 0 for "Auto" and 1 for "Input"; sheetOk and
        // the backup for Cancel rely on this.
        _SpecificJobNameRadio->setId(rows_[size_t(row)], row);
    }
    setTitleString(_JobNameCaption, RLLocalizedString(QStringLiteral("Job name")));
    _okButton->setText(RLLocalizedString(QStringLiteral("OK")));
    _cancelButton->setText(RLLocalizedString(QStringLiteral("Cancel")));
    attachMaxLengthFormatterWithEscape(_JobNameEdit, maxJobNameLength,
                                       RLLocalizedString(QStringLiteral("Placeholder Max chars")));
    window_->setWindowTitle(RLLocalizedString(QStringLiteral("Job name setting")));

    connect(_SpecificJobNameRadio, &QButtonGroup::buttonClicked, this, &JobNameWinController::selectRatio);
    connect(_okButton, &QPushButton::clicked, this, &JobNameWinController::sheetOk);
    connect(_cancelButton, &QPushButton::clicked, this, &JobNameWinController::sheetCancel);
    // Escape and the window's close button cancel too.
    connect(window_, &QDialog::rejected, this, &JobNameWinController::restoreOpeningState);
    // A new window starts with "Auto" and an empty name. The window() call inside returns at once,
    // because window_ is already set.
    restoreValues(autoKey, QStringLiteral(""));
}

void JobNameWinController::restoreValues(const QString &specificJobName, const QString &escapedJobName)
{
    window();
    for (QAbstractButton *row : rows_) {
        if (representedObject(row).toString() == specificJobName) {
            row->setChecked(true);
            break;
        }
    }
    FieldFormatter::setObjectValue(_JobNameEdit, escapedJobName);
    selectRatio();
}

QString JobNameWinController::specificJobName()
{
    window();
    const QAbstractButton *selected = _SpecificJobNameRadio->checkedButton();
    return selected ? representedObject(selected).toString() : autoKey;
}

QString JobNameWinController::escapedJobName()
{
    window();
    return FieldFormatter::objectValue(_JobNameEdit);
}

QString JobNameWinController::jobName()
{
    window();
    return _JobNameEdit->text();
}

void JobNameWinController::showSheet(QWidget *opener, DidEndSelector didEndSelector)
{
    QDialog *sheet = window();
    jobNameBackup = _JobNameEdit->text();
    tagBackup = _SpecificJobNameRadio->checkedId();
    _didEndSelector = std::move(didEndSelector);
    Presenter::instance().beginSheet(sheet, opener ? opener->window() : nullptr,
                                     [this](int code) { _sheetDidEnd(code); });
}

int JobNameWinController::selectedRow() const
{
    const auto found = std::find(rows_.begin(), rows_.end(), _SpecificJobNameRadio->checkedButton());
    return found == rows_.end() ? -1 : int(found - rows_.begin());
}

void JobNameWinController::selectRatio()
{
    setEnabledConrtols(selectedRow() != 0, {_JobNameCaption, _JobNameEdit});
}

void JobNameWinController::sheetOk()
{
    const qsizetype length = _JobNameEdit->text().size();
    // The length counts for "Input" alone: an empty field passes with "Auto", while with "Input"
    // its length of 0 keeps the sheet open under the alert.
    if (_SpecificJobNameRadio->checkedId() != 0 && (length < 1 || length > maxJobNameLength)) {
        AlertSpec alert;
        alert.message = RLLocalizedString(QStringLiteral("1 to 255 byte alart"));
        alert.buttons = {RLLocalizedString(QStringLiteral("OK"))};
        // The user goes on where the fault is.
        Presenter::instance().beginAlertSheet(window_, alert, [this](int) {
            _JobNameEdit->setFocus(Qt::OtherFocusReason);
            _JobNameEdit->selectAll();
        });
        return;
    }
    // Code 1 is QDialog::Accepted, so rejected is not emitted and restoreOpeningState does not
    // undo what was entered.
    window_->done(1);
}

void JobNameWinController::sheetCancel()
{
    window_->reject();
}

void JobNameWinController::restoreOpeningState()
{
    if (!jobNameBackup.isNull())
        _JobNameEdit->setText(jobNameBackup);
    // With no button checked at opening the kept id is -1; the group has no button of that id, and
    // the choice stays as it is.
    if (QAbstractButton *row = _SpecificJobNameRadio->button(tagBackup))
        row->setChecked(true);
    selectRatio();
    tagBackup = _SpecificJobNameRadio->checkedId();
}

void JobNameWinController::_sheetDidEnd(int returnCode)
{
    if (returnCode == 1 && _didEndSelector)
        _didEndSelector(*this);
}
