#pragma once

#include "FavoriteItem.h"
#include "PrintOptions.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PrintOptionTreeDataSource;
class PrintOptionTreePanes;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeView;
class QWidget;
class SettingsPanes;
namespace Ui {
class FavoriteWindow;
}

// The sheet that manages the saved favorites: the list (the current settings and the default
// favorite as two fixed rows on top, then one row per favorite file), the tree of the selected
// row's settings, fields to rename a favorite (at most 27 bytes) and change its comment (at most
// 255 bytes), and Delete, Import and Export. Edits are collected while the sheet is open; only OK
// carries them into the favorite folder (FavoriteFolderChanges), after which the opener's
// callback gets the controller, and the changes that could not be made are told in one alert.
// A window controller opens it over its own window with showSheet. The gathered current
// settings are shown only as names in the tree, never written, and dropped when the sheet ends.
// The window comes from the interface file "Favorite", loaded when first needed. Main thread only.
class FavoriteWindowController : public QObject {
    Q_OBJECT
public:
    using DidEndSelector = std::function<void(FavoriteWindowController &)>;

    // The one sheet of the application, as start-up registered it (see ProcessObjectSlot.h).
    static FavoriteWindowController &sharedInstance();
    static std::shared_ptr<FavoriteWindowController> install(std::shared_ptr<FavoriteWindowController> controller);

    FavoriteWindowController(SettingsPanes &panes, PrintOptionTreePanes &treePanes);
    ~FavoriteWindowController() override;

    // Builds the rows, gathers the current settings, selects the current-settings row and
    // begins the sheet on the opener's window. A null profile path leaves the tree's profile; a
    // null callback is never called.
    void showSheet(QWidget *opener, const QString &profilePath, DidEndSelector didEndSelector);
    QDialog *window();

    // The buttons' actions.
    void sheetOk();
    void sheetCancel();
    void clickedImport();
    void clickedExport();
    void clickedDelete();

    // The rows as the sheet holds them (empty while it is closed).
    const std::vector<FavoriteItem> &rows() const { return _favoriteItemArray; }

private:
    void windowDidLoad();
    void connectActions();
    void _sheetDidEnd(int returnCode);
    void _nameEditFieldDidEndEditingNotification();
    QString _favoriteFolder() const;
    void _updateCurrentPrintOption();
    bool _checkValid();
    QString _isSameNameExists(const QString &name, const QString &path) const;
    QString _selectedFavoriteName() const;
    void _arrayForFavoriteItem();
    void _beginAlertSheet(const QString &message, QWidget *focusAfter = nullptr);
    void _sortRowsKeepingSelection();
    void reloadData();
    void selectRow(int row);
    void listSelectionChanged();
    void tableViewSelectionDidChange();
    std::optional<PrintOptions> settingsOfRow(int row) const;
    QIcon iconOfRow(const FavoriteItem &row) const;
    bool isFavoriteRow(int row) const;
    FavoriteItem *selectedItem();

    SettingsPanes &panes_;
    std::unique_ptr<PrintOptionTreeDataSource> _dataSource;
    QPointer<QDialog> window_;
    QPointer<QWidget> opener_;
    std::unique_ptr<Ui::FavoriteWindow> ui_;
    QTableWidget *_favoriteListView = nullptr;
    QTreeView *_treeView = nullptr;
    QLineEdit *_nameEditField = nullptr;
    QLineEdit *_commentEditField = nullptr;
    QLabel *_nameTitle = nullptr;
    QLabel *_commentTitle = nullptr;
    QPushButton *_deleteButton = nullptr;
    QPushButton *_exportButton = nullptr;
    std::vector<FavoriteItem> _favoriteItemArray;
    std::vector<FavoriteItem> _removedItemArray;
    DidEndSelector _didEndSelector;
    QString _profilePath;
    std::optional<PrintOptions> _currentPrintOption;
    bool _isOccurEnterOrReturnKeyEventOnNameEditField = false;
    // The row whose name and comment the fields show; -1 for none.
    int selectedRow_ = -1;
    bool isSelectingRow_ = false;
    QIcon _normalItemIcon;
    QIcon _classicIcon;
};
