#pragma once

#include "AppPreference.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class DestinationListModel;
class QAbstractItemView;
class QAction;
class QDialog;
class QKeyEvent;
class QLabel;
class QWidget;
namespace Ui {
class Chooser;
}

// The sheet in which the user keeps the list of HTTP destinations ("destinations_http"): Add and
// Edit through the HTTP destination dialog, Delete, and reordering by dragging one row. The
// settings window opens it over itself and is called back after OK to rebuild its printer menu.
//
// What is stored when: Add and Edit store their own change at once, and only that change; the
// deletions and the new order wait for OK, whatever else was stored meanwhile, and Cancel drops
// them. A destination deleted with OK, or whose server address was edited, leaves no password
// behind under its old (server address, setting name) pair.
//
// The interface file "Chooser" also holds a view for AppleTalk zones and printers, which is never
// shown: the sheet removes the AppleTalk item from its protocol menu when it starts. Main thread.
// Made by start-up (ProcessObjects), never by a static.
//
// The launcher's sheet (ProcessVariant) keeps the selected product's list
// ("destinations_http" followed by the product code) and the chosen row of it
// ("destinations_http_index" followed by the code): the stored row is selected when the sheet
// starts, OK stores the selected row (-1 for none) and tells the launcher window whether Next
// may go, and the captions show the server address, the product and the logical printer of the
// selected destination. Add takes a destination that is already listed.
class ChooserSheetConroller : public QObject {
    Q_OBJECT
public:
    using DidEndSelector = std::function<void()>;
    // The launcher window's `nextButtonControl:`.
    using NextButtonControl = std::function<void(bool)>;
    // Seconds on a clock that only moves forward; tests set their own.
    using Clock = std::function<double()>;

    static constexpr int okCode = 1;
    static constexpr int cancelCode = 0;
    static constexpr int httpProtocolTag = 1;
    static constexpr int appleTalkProtocolTag = 0;
    // Type-ahead: a pause longer than this starts a new search text; the search runs this long
    // after the last key.
    static constexpr double typeAheadResetSeconds = 1.0;
    static constexpr int typeAheadSearchDelayMs = 500;

    ChooserSheetConroller();
    ~ChooserSheetConroller() override;
    // The one sheet of the process, as start-up registered it (see ProcessObjectSlot.h).
    static ChooserSheetConroller &sharedInstance();
    static std::shared_ptr<ChooserSheetConroller> install(std::shared_ptr<ChooserSheetConroller> controller);

    // Loads the stored list and begins the sheet on the caller's window; after OK the list is
    // stored and `didEndSelector` called (a null one is not).
    void showSheet(QWidget *caller, DidEndSelector didEndSelector);

    // The controls' actions.
    void sheetOK();
    void sheetCancel();
    void selectProtocol();
    void addHttpNode();
    void editHttpNode();
    void delFromDstList();
    // The delete key and the delete commands click Delete when it is enabled.
    void deleteBackward();
    void deleteForward();
    void delete_();
    // Keys typed in a list: the delete key deletes, printable keys feed the type-ahead; answers
    // whether the key was taken.
    bool keyDown(QAbstractItemView *list, const QKeyEvent *event);
    // The Delete and Select All commands ("deleteAction", "selectAll"); every other item is
    // enabled.
    bool validateMenuItem(const QAction *item) const;
    bool selectionShouldChangeInTableView() const { return true; }
    void tableViewSelectionDidChange();
    // The dragged row FROM dropped in the gap before row ROW.
    void tableViewAcceptDrop(int from, int row);

    // The destinations the sheet shows, in their order: the HTTP list while the HTTP view is
    // shown, else none.
    const DestinationInfoList &_destinations() const;
    void setClock(Clock clock) { clock_ = std::move(clock); }
    void setNextButtonControl(NextButtonControl control) { nextButtonControl_ = std::move(control); }
    // The launcher's stored row of the selected product's list (-1 when none is stored).
    int getSelectedDstListIndex() const;
    // The product caption of a product code: the product table's `iotName` for the entry with
    // that code; null for a code of no product.
    static QString _selectedNum2productname(const QString &productCode);

    // The sheet, loaded when first asked for (again after its opener destroyed it).
    QDialog *window();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowDidLoad();
    void localizeTitles();
    void setHeaderTitle(QAbstractItemView *view, const QString &identifier, const QString &title);
    void _sheetWillStart(DidEndSelector didEndSelector);
    void _sheetDidEnd(int returnCode);
    // The defaults key of the list the sheet keeps.
    static QString listKey();
    void addLauncherCaptions();
    void showCaptions(const DestinationInfo *selected);
    void selectStoredRow();
    void storeSelectedRow();
    bool _isFoundSameNode(const DestinationInfo &destination) const;
    void _updateButtonsEnableState();
    void _clickedListView();
    void _setDestinationsByHttp(DestinationInfoList destinations);
    void reloadList();
    std::vector<int> selectedRows() const;
    void selectRow(int row);
    void storeOwnChange();
    void storeOnOk();
    void searchTypedText();
    void showListMenu(const QPoint &position);

    QPointer<QDialog> _window;
    std::unique_ptr<Ui::Chooser> ui_;
    DestinationListModel *model_ = nullptr;
    QAction *deleteAction_ = nullptr;
    QAction *selectAllAction_ = nullptr;

    // The list being edited, and the list as stored (with the Add and Edit changes made since
    // the start); both hold the same records.
    DestinationInfoList _destinationsByHttp;
    DestinationInfoList storedList_;
    bool _isHttpMode = false;
    QString _searchStr;
    QPointer<QAbstractItemView> _prevTarget;
    double _prevTime = 0;
    QTimer searchTimer_;
    Clock clock_;
    DidEndSelector _selector;
    NextButtonControl nextButtonControl_;
    // The launcher's captions of the selected destination.
    QLabel *productCaption_ = nullptr;
    QLabel *logicalPrinterCaption_ = nullptr;
};
