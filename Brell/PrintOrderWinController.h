#pragma once

#include "PrintOrderTableDelegate.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDialog;
class QPushButton;
class QTableView;

namespace Ui {
class PrintOrder;
}

// The print-order window: the documents to print one after another in a table (name, date,
// type, size, folder), which the user reorders (buttons, dragging, sorting by a column), adds to
// and removes from, then confirms or cancels. The settings window opens it modally over its list
// of paths and, on OK, takes the edited list back; the launcher shows it without a modal run
// (ProcessVariant): OK and Cancel report from the window's buttons; it keeps the list last
// confirmed with OK (empty at first), which Cancel restores; OK is possible with an empty list;
// a list of paths, also one added with Add, becomes rows in reverse order (the last path first).
// The window comes from the interface file "PrintOrder"; it is loaded on the first opening. Main
// thread. Made by start-up (ProcessObjects), never by a static.
class PrintOrderWinController : public QObject {
    Q_OBJECT
public:
    // Result codes of the window.
    static constexpr int okCode = 1;
    static constexpr int cancelCode = 0;
    static constexpr int minimumWidth = 500;
    static constexpr int minimumHeight = 300;

    PrintOrderWinController();
    ~PrintOrderWinController() override;
    // The one window of the process, as start-up registered it (see ProcessObjectSlot.h).
    static PrintOrderWinController &sharedInstance();
    static std::shared_ptr<PrintOrderWinController> install(std::shared_ptr<PrintOrderWinController> controller);

    // The user's actions.
    void tableViewSelectionDidChange();
    void clickedDown();
    void clickedUp();
    void clickedDelete();
    void clickedAdd();
    void clickedOK();
    void clickedCancel();

    // The paths of the rows in row order; nothing before a list was first given. Between the
    // end of one opening and the next the rows stay as the user left them, so the callback
    // reads the confirmed order here.
    std::optional<QStringList> editedFilePathArray() const;
    // Shows the window modally over the paths (through the presenter) and returns when the user
    // has pressed OK or Cancel; the callback then gets 1 for OK, 0 for Cancel. The launcher's
    // variant shows the window and returns at once; the callback follows when the window ends.
    void modalWindow(std::function<void(int)> didEndSelector, const QStringList &filePathArray);

    // The window, loaded when it is first asked for.
    QDialog *window();

protected:
    // The forward-delete key deletes the selected rows; other keys go their way.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _invokeParentDidEndSelector(int code);
    void windowDidEnd(int code);
    std::vector<PrintOrderRow> rowsOf(const QStringList &paths) const;
    void windowDidLoad();
    void _updateEnabledStates();
    void reloadDeselected();
    std::vector<int> selectedRows() const;
    void moveSelectedRow(int offset);

    std::unique_ptr<QDialog> _window;
    std::unique_ptr<Ui::PrintOrder> ui_;
    QPushButton *_okButton = nullptr;
    QPushButton *_cancelButton = nullptr;
    QPushButton *_addButton = nullptr;
    QPushButton *_deleteButton = nullptr;
    QPushButton *_upButton = nullptr;
    QPushButton *_downButton = nullptr;
    QTableView *_orderTable = nullptr;
    std::function<void(int)> _parentDidEndSelector;
    bool _isModalWindow = false;
    std::vector<PrintOrderRow> _itemsArray;
    std::vector<PrintOrderRow> _itemsLastArray;
    bool hasList_ = false;
    PrintOrderTableDelegate *_printOrderTableDelegate;
};
