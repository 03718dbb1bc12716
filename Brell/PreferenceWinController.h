#pragma once

#include "AppPreference.h"

#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class Bundle;
class QAction;
class QComboBox;
class QMainWindow;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;

namespace Ui {
class Preference;
}

// The preferences window: the stored destinations, with the way into the add-destination
// window, and the unit the settings panes show lengths in. Two tabs chosen from its toolbar. The
// window comes from the interface file "Preference" and is loaded when first shown; the
// destination list is read then and changes only in memory afterwards. Main thread. Made by
// start-up, never by a static (see ProcessObjectSlot.h).
class PreferenceWinController : public QObject {
    Q_OBJECT
public:
    static const QString destinationTabIdentifier; // "PreferencesDistination"
    static const QString unitTabIdentifier;        // "PreferencesUnit"
    static const QString toolbarIdentifier;        // "ToolbarForTabView"

    // The images come from BUNDLE; SHOWADDDESTINATION shows the add-destination window (the Add
    // button).
    PreferenceWinController(const Bundle &bundle, AppPreference &preferences, std::function<void()> showAddDestination);
    ~PreferenceWinController() override;
    // The one window of the process, as start-up registered it; nullptr while there is none.
    static PreferenceWinController *sharedInstance();
    static std::shared_ptr<PreferenceWinController> install(std::shared_ptr<PreferenceWinController> controller);

    // Loads the window on first use and brings it to the front.
    void showWindow();
    QMainWindow *window();

    // The user's actions.
    void changeUnit();
    void editDestination() {}
    void deleteDestination() {}
    void addDestination();

    // The destination table's data: the text of a cell ("name" or "protocol") and the number of rows.
    QString objectValueForTableColumn(const QString &column, int row) const;
    int numberOfRowsInTableView() const;

    // Whether an HTTP destination of the list has exactly that setting name; NO for no name.
    bool isSameNameExists(const QString &name) const;
    // Lists the destination (it is not stored); nothing before the list was read or for nullptr.
    void addDestinationInfo(const DestinationInfoPtr &destination);

private:
    void windowDidLoad();
    void setUpToolbar();
    void setUpDestinationTable();
    void buildUnitMenu();
    void reloadTable();
    void _selectTab(const QString &identifier);
    QAction *addToolbarItem(const QString &identifier, const QString &label, const QString &imageName);
    QIcon image(const QString &name) const;
    QIcon protocolIcon(const DestinationInfo &destination) const;

    const Bundle &bundle_;
    AppPreference &preferences_;
    std::function<void()> showAddDestination_;
    std::unique_ptr<QMainWindow> window_;
    std::unique_ptr<Ui::Preference> ui_;
    QTabWidget *_tabView = nullptr;
    QTableView *_destinationTableView = nullptr;
    QPushButton *_addButton = nullptr;
    QPushButton *_editButton = nullptr;
    QPushButton *_deleteButton = nullptr;
    QComboBox *_unitPopup = nullptr;
    QStandardItemModel *tableModel_ = nullptr;
    std::unique_ptr<DestinationInfoList> _destinations;
};
