/*
 * Runs one reusable dialog that collects a favorite's name and comment for its opener. showSheet
 * builds the dialog if needed, fills the fields, keeps the callback and starts the sheet through
 * Presenter. OK closes with code 1 once both fields pass their checks, Cancel closes with 0, and
 * _sheetDidEnd calls the callback only for 1. The callback reads the entries through name() and
 * comment(), which take them straight from the fields, as the controller keeps no copy.
 */
#include "SaveFavoriteWindowController.h"

#include "ui_SaveFavorite.h"

#include "AlertUtil.h"
#include "ControlUtil.h"
#include "FavoriteItem.h"
#include "FieldFormatter.h"
#include "FormatterAttachment.h"
#include "RLLocalizedString.h"

#include "Presenter.h"
#include "ProcessObjectSlot.h"

#include <QDialog>

namespace {
ProcessObjectSlot<SaveFavoriteWindowController> &saveFavoriteSlot()
{
    static ProcessObjectSlot<SaveFavoriteWindowController> slot("save-favorite sheet");
    return slot;
}
}

SaveFavoriteWindowController &SaveFavoriteWindowController::sharedInstance()
{
    return saveFavoriteSlot().get();
}

std::shared_ptr<SaveFavoriteWindowController> SaveFavoriteWindowController::install(std::shared_ptr<SaveFavoriteWindowController> controller)
{
    return saveFavoriteSlot().exchange(std::move(controller));
}

SaveFavoriteWindowController::SaveFavoriteWindowController() = default;

SaveFavoriteWindowController::~SaveFavoriteWindowController()
{
    // If the dialog was already destroyed along with a parent, the QPointer is null and this
    // delete does nothing.
    delete window_.data();
}

QDialog *SaveFavoriteWindowController::window()
{
    // The QPointer turns null when the dialog is destroyed elsewhere. The next call then builds a
    // new one, and windowDidLoad replaces the raw field pointers that died with the old one.
    if (!window_) {
        window_ = new QDialog;
        ui_ = std::make_unique<Ui::SaveFavoriteWindow>();
        ui_->setupUi(window_);
        windowDidLoad();
    }
    return window_;
}

void SaveFavoriteWindowController::windowDidLoad()
{
    _favoriteName = ui_->_favoriteName;
    _comment = ui_->_comment;
    _titleFavoriteName = ui_->_titleFavoriteName;
    _titleComment = ui_->_titleComment;
    _okButton = ui_->_okButton;
    _cancelButton = ui_->_cancelButton;

    setTitleString(_titleFavoriteName, RLLocalizedString(QStringLiteral("Favorite name")));
    setTitleString(_titleComment, RLLocalizedString(QStringLiteral("Comment")));
    _okButton->setText(RLLocalizedString(QStringLiteral("Save")));
    _cancelButton->setText(RLLocalizedString(QStringLiteral("Cancel")));
    const QString placeholder = RLLocalizedString(QStringLiteral("Placeholder Max chars"));
    attachMaxBytesFormatter(_favoriteName, FavoriteItem::maxNameLength(), placeholder);
    attachMaxBytesFormatter(_comment, FavoriteItem::maxCommentLength(), placeholder);
    window_->setWindowTitle(RLLocalizedString(QStringLiteral("Save Favorite")));

    // Each load creates new buttons, so they are connected once per load; the old connections
    // ended with the old buttons.
    connect(_okButton, &QPushButton::clicked, this, &SaveFavoriteWindowController::sheetOk);
    connect(_cancelButton, &QPushButton::clicked, this, &SaveFavoriteWindowController::sheetCancel);
}

void SaveFavoriteWindowController::showSheet(QWidget *opener, DidEndSelector didEndSelector, const QString &name,
                                             const QString &comment)
{
    // Must come first: the field pointers used below are null until the dialog has been loaded.
    QDialog *sheet = window();
    const bool isDefault = FavoriteItem::isEqualToDefaultFavoriteName(name);
    FieldFormatter::setObjectValue(_favoriteName, isDefault ? QString() : name);
    FieldFormatter::setObjectValue(_comment, isDefault ? QString() : comment);
    _didEndSelector = std::move(didEndSelector);
    _favoriteName->setFocus(Qt::OtherFocusReason);
    Presenter::instance().beginSheet(sheet, opener ? opener->window() : nullptr,
                                     [this](int code) { _sheetDidEnd(code); });
}

// Never null: an empty field is an empty name, which the name check refuses.
QString SaveFavoriteWindowController::name()
{
    window();
    return _favoriteName->text().isNull() ? QStringLiteral("") : _favoriteName->text();
}

QString SaveFavoriteWindowController::comment()
{
    window();
    return _comment->text().isNull() ? QStringLiteral("") : _comment->text();
}

void SaveFavoriteWindowController::sheetOk()
{
    QLineEdit *atFault = _favoriteName;
    QString message = FavoriteItem::checkName(name());
    // A null message means the text was accepted. The comment is checked only once the name has
    // passed, and atFault follows the field being checked.
    if (message.isNull()) {
        atFault = _comment;
        message = FavoriteItem::checkComment(comment());
    }
    if (message.isNull()) {
        window_->done(1);
        return;
    }
    // The sheet stays open under the alert. The field is held by QPointer because it may be gone
    // when the alert's callback runs.
    Presenter::instance().beginAlertSheet(window_, SimpleAlertObject(message, QString()),
                                          [field = QPointer<QLineEdit>(atFault)](int) {
                                              if (field)
                                                  field->setFocus(Qt::OtherFocusReason);
                                          });
}

void SaveFavoriteWindowController::sheetCancel()
{
    window_->done(0);
}

void SaveFavoriteWindowController::_sheetDidEnd(int returnCode)
{
    // The callback stays stored after the sheet ends, until the next showSheet replaces it.
    if (returnCode == 1 && _didEndSelector)
        _didEndSelector(*this);
}
