#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
namespace Ui {
class SaveFavoriteWindow;
}

// The sheet that asks for the name (at most 27 bytes) and comment (at most 255 bytes) under
// which the current settings are saved as a favorite. It runs window-modal on the opener's
// window; OK checks the name, then the comment, and shows the first refusal in an alert sheet,
// after which the field at fault has the focus and the sheet stays open. After OK the opener's
// callback gets the controller, which answers the name and comment. The window comes from the
// interface file "SaveFavorite", loaded when first needed. Main thread only.
class SaveFavoriteWindowController : public QObject {
    Q_OBJECT
public:
    using DidEndSelector = std::function<void(SaveFavoriteWindowController &)>;

    // The one sheet of the application, as start-up registered it (see ProcessObjectSlot.h).
    static SaveFavoriteWindowController &sharedInstance();
    static std::shared_ptr<SaveFavoriteWindowController> install(std::shared_ptr<SaveFavoriteWindowController> controller);

    SaveFavoriteWindowController();
    ~SaveFavoriteWindowController() override;

    // Fills the fields with the name and comment (both emptied when the name is the default
    // favorite's) and begins the sheet on the opener's window. A null callback is never called.
    void showSheet(QWidget *opener, DidEndSelector didEndSelector, const QString &name, const QString &comment);
    QString name();
    QString comment();

    // The buttons' actions.
    void sheetOk();
    void sheetCancel();

    // The sheet, loaded when first asked for (again after its opener destroyed it).
    QDialog *window();

private:
    void windowDidLoad();
    void _sheetDidEnd(int returnCode);

    QPointer<QDialog> window_;
    std::unique_ptr<Ui::SaveFavoriteWindow> ui_;
    QLineEdit *_favoriteName = nullptr;
    QLineEdit *_comment = nullptr;
    QLabel *_titleFavoriteName = nullptr;
    QLabel *_titleComment = nullptr;
    QPushButton *_okButton = nullptr;
    QPushButton *_cancelButton = nullptr;
    DidEndSelector _didEndSelector;
};
