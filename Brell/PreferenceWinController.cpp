/*
 * Builds the preferences window on first use and feeds its destination table and unit popup.
 * windowDidLoad creates the widgets, the toolbar and the table model, then reads the destination
 * list from AppPreference and fills the table from it. The table is a copy: reloadTable rebuilds
 * its rows from _destinations, so a change to the list needs a reload to show. Unit choices go
 * straight to the shared MeasurementUnitConverter. Until the window is loaded there is no list,
 * and the list methods answer as if it were empty.
 */
#include "PreferenceWinController.h"

#include "ControlUtil.h"
#include "MeasurementUnitConverter.h"
#include "ProcessVariant.h"
#include "RLLocalizedString.h"
#include "TamselExtensionMethods.h"
#include "ui_Preference.h"

#include "Bundle.h"
#include "ProcessObjectSlot.h"
#include "RepresentedObject.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QHeaderView>
#include <QIcon>
#include <QMainWindow>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>

// The two tab identifiers also serve as the object names of the toolbar actions and as the names
// of their images, so renaming one means renaming its image.
const QString PreferenceWinController::destinationTabIdentifier = QStringLiteral("PreferencesDistination");
const QString PreferenceWinController::unitTabIdentifier = QStringLiteral("PreferencesUnit");
const QString PreferenceWinController::toolbarIdentifier = QStringLiteral("ToolbarForTabView");

namespace {

// Identifiers the code finds columns by; the titles the user sees are set separately and
// localized.
const QString nameColumn = QStringLiteral("name");
const QString protocolColumn = QStringLiteral("protocol");

ProcessObjectSlot<PreferenceWinController> &controllerSlot()
{
    // A function-local static is built on the first call, so it does not depend on the order in
    // which other static objects are initialized.
    static ProcessObjectSlot<PreferenceWinController> slot("preferences window");
    return slot;
}

} // namespace

PreferenceWinController::PreferenceWinController(const Bundle &bundle, AppPreference &preferences,
                                                 std::function<void()> showAddDestination)
    : bundle_(bundle), preferences_(preferences), showAddDestination_(std::move(showAddDestination))
{
}

QIcon PreferenceWinController::image(const QString &name) const
{
    return QIcon(bundle_.pathForResource(name, QStringLiteral("png")));
}

// Our own icons of the two kinds of destination.
QIcon PreferenceWinController::protocolIcon(const DestinationInfo &destination) const
{
    return image(destination.isHttpType() ? QStringLiteral("HttpProtocol") : QStringLiteral("AppleTalkProtocol"));
}

// Defined here because destroying ui_ needs the complete Ui::Preference, which the header only
// declares.
PreferenceWinController::~PreferenceWinController() = default;

PreferenceWinController *PreferenceWinController::sharedInstance()
{
    // The plain pointer does not keep the controller alive; a caller must not hold it beyond the
    // controller's owners.
    return controllerSlot().shared().get();
}

std::shared_ptr<PreferenceWinController> PreferenceWinController::install(
    std::shared_ptr<PreferenceWinController> controller)
{
    return controllerSlot().exchange(std::move(controller));
}

QMainWindow *PreferenceWinController::window()
{
    if (!window_)
        windowDidLoad();
    return window_.get();
}

void PreferenceWinController::showWindow()
{
    // window() comes first because it loads window_, which the next two lines use directly.
    window()->show();
    window_->raise();
    window_->activateWindow();
}

void PreferenceWinController::windowDidLoad()
{
    window_ = std::make_unique<QMainWindow>();
    ui_ = std::make_unique<Ui::Preference>();
    ui_->setupUi(window_.get());
    _tabView = ui_->tabView;
    _destinationTableView = ui_->destinationTableView;
    _addButton = ui_->addButton;
    _editButton = ui_->editButton;
    _deleteButton = ui_->deleteButton;
    _unitPopup = ui_->unitPopup;
    // The toolbar chooses the tab.
    _tabView->tabBar()->hide();

    window_->setWindowTitle(RLLocalizedString(QStringLiteral("Preferences")));
    _addButton->setText(RLLocalizedString(QStringLiteral("Add")));
    _editButton->setText(RLLocalizedString(QStringLiteral("Edit")));
    _deleteButton->setText(RLLocalizedString(QStringLiteral("Delete")));
    ui_->unitTitle->setText(controlTitleString(RLLocalizedString(QStringLiteral("Unit systems"))));
    connect(_addButton, &QPushButton::clicked, this, &PreferenceWinController::addDestination);
    connect(_editButton, &QPushButton::clicked, this, &PreferenceWinController::editDestination);
    connect(_deleteButton, &QPushButton::clicked, this, &PreferenceWinController::deleteDestination);

    // The order matters from here: the toolbar must exist before _selectTab, and both tableModel_
    // and _destinations before reloadTable.
    setUpToolbar();
    setUpDestinationTable();
    if (ProcessVariant::isLauncher()) {
        // The launcher lists the selected product's HTTP destinations only.
        _destinations = std::make_unique<DestinationInfoList>(preferences_.destinationInfoListForKey(
            AppPreference::destinationListKeyForProduct(preferences_.selectedProductCode())));
    } else {
        // The application's list has the entries of destinationsPapKey first, then those of
        // destinationsHttpKey; table rows follow that order.
        _destinations = std::make_unique<DestinationInfoList>(
            preferences_.destinationInfoListForKey(AppPreference::destinationsPapKey));
        for (DestinationInfoPtr &destination : preferences_.destinationInfoListForKey(AppPreference::destinationsHttpKey))
            _destinations->push_back(std::move(destination));
    }
    reloadTable();
    buildUnitMenu();
    _selectTab(destinationTabIdentifier);
}

QAction *PreferenceWinController::addToolbarItem(const QString &identifier, const QString &label,
                                                 const QString &imageName)
{
    QAction *item = ui_->ToolbarForTabView->addAction(image(imageName), RLLocalizedString(label));
    item->setObjectName(identifier);
    item->setCheckable(true);
    // QAction emits triggered when the user activates it, not on setChecked, so checking an item
    // from code does not come back here. The identifier is captured by value because the action
    // outlives this call.
    connect(item, &QAction::triggered, this, [this, identifier] { _selectTab(identifier); });
    return item;
}

void PreferenceWinController::setUpToolbar()
{
    // An action group is exclusive by default, so checking one item unchecks the other. The
    // toolbar is its parent and deletes it.
    auto *selectable = new QActionGroup(ui_->ToolbarForTabView);
    selectable->addAction(addToolbarItem(destinationTabIdentifier, QStringLiteral("Recipient Settings..."),
                                         destinationTabIdentifier));
    selectable->addAction(addToolbarItem(unitTabIdentifier, QStringLiteral("Unit systems"), unitTabIdentifier));
}

void PreferenceWinController::setUpDestinationTable()
{
    tableModel_ = new QStandardItemModel(0, 2, this);
    // The column order here must match the order in which reloadTable appends its cells.
    const QString headers[] = {nameColumn, protocolColumn};
    const QString titles[] = {RLLocalizedString(QStringLiteral("Printer Name")),
                              RLLocalizedString(QStringLiteral("Protocol"))};
    for (int column = 0; column < 2; ++column) {
        tableModel_->setHeaderData(column, Qt::Horizontal, titles[column]);
        // Stored under its own role beside the visible title. It has to be in place before
        // setBrowserCellToColumn below is given the identifier.
        tableModel_->setHeaderData(column, Qt::Horizontal, headers[column], columnIdentifierRole);
    }
    _destinationTableView->setModel(tableModel_);
    // The protocol column shows only its icon: the name takes the room.
    _destinationTableView->horizontalHeader()->setStretchLastSection(false);
    _destinationTableView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    QHeaderView *rows = _destinationTableView->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Twice the default height gives room for the two lines objectValueForTableColumn returns in
    // the launcher.
    rows->setDefaultSectionSize(rows->defaultSectionSize() * 2);
    setBrowserCellToColumn(_destinationTableView, nameColumn);
}

void PreferenceWinController::reloadTable()
{
    // Setting the row count to 0 keeps the headers and their identifiers, which clear() would
    // drop.
    tableModel_->setRowCount(0);
    for (int row = 0; row < numberOfRowsInTableView(); ++row) {
        // The entry is dereferenced unchecked, so the list must not hold null pointers;
        // addDestinationInfo turns them away.
        const QIcon icon = protocolIcon(*(*_destinations)[std::size_t(row)]);
        QList<QStandardItem *> cells;
        // Both cells get the icon, but the protocol cell's text comes back empty, so only the icon
        // shows there.
        for (const QString &column : {nameColumn, protocolColumn})
            cells.append(new QStandardItem(icon, objectValueForTableColumn(column, row)));
        // The model takes ownership of the cells and deletes them when the rows go.
        tableModel_->appendRow(cells);
    }
}

void PreferenceWinController::buildUnitMenu()
{
    _unitPopup->clear();
    // Drops the earlier connection, so a second build does not make changeUnit run twice for one
    // choice.
    disconnect(_unitPopup, nullptr, this, nullptr);
    MeasurementUnitConverter *converter = MeasurementUnitConverter::sharedConverter();
    // Without a converter the popup stays empty and unconnected.
    if (!converter)
        return;
    _unitPopup->addItem(RLLocalizedString(QStringLiteral("System Settings")), MeasurementUnitConverter::systemUnit);
    for (const QString &unit : converter->allUnits())
        _unitPopup->addItem(converter->localizedUnitName(unit), unit);
    // Looks up the unit by item data, not by its localized title. A unit that is not listed leaves
    // the current item alone.
    const int selected = _unitPopup->findData(converter->defaultInputUnit());
    if (selected >= 0)
        _unitPopup->setCurrentIndex(selected);
    // activated fires for the user's choice only, so the setCurrentIndex above does not write the
    // unit back.
    connect(_unitPopup, &QComboBox::activated, this, &PreferenceWinController::changeUnit);
}

void PreferenceWinController::changeUnit()
{
    MeasurementUnitConverter *converter = MeasurementUnitConverter::sharedConverter();
    const PlistValue unit = representedObjectOfSelectedItem(_unitPopup);
    if (converter && unit.isString())
        converter->setDefaultInputUnit(unit.toString());
}

void PreferenceWinController::addDestination()
{
    if (showAddDestination_)
        showAddDestination_();
}

void PreferenceWinController::_selectTab(const QString &identifier)
{
    selectTabOfToolbarItem(_tabView, ui_->ToolbarForTabView, identifier);
}

QString PreferenceWinController::objectValueForTableColumn(const QString &column, int row) const
{
    // An unknown column or a row outside the list gives an empty text, as the protocol column
    // does.
    if (row < 0 || row >= numberOfRowsInTableView() || column != nameColumn)
        return QString();
    const DestinationInfo &destination = *(*_destinations)[std::size_t(row)];
    // An HTTP destination named Office with the zone East reads "Office (East)". Both values go
    // into one arg call, so a "%2" inside the name is not replaced in turn.
    const QString name = destination.isHttpType()
        ? QStringLiteral("%1 (%2)").arg(destination.httpDestinationName(), destination.nbpZone())
        : destination.popupName();
    if (!ProcessVariant::isLauncher())
        return name;
    // The launcher names the product under it.
    return QStringLiteral("%1\n%2").arg(name, TamselExtensionMethods::iotName(destination, bundle_));
}

int PreferenceWinController::numberOfRowsInTableView() const
{
    return _destinations ? int(_destinations->size()) : 0;
}

bool PreferenceWinController::isSameNameExists(const QString &name) const
{
    if (name.isEmpty() || !_destinations)
        return false;
    for (const DestinationInfoPtr &destination : *_destinations) {
        // The comparison is case-sensitive: Office and office are different names. Destinations of
        // the other kind are passed over, even with the same title.
        if (destination->isHttpType() && destination->httpDestinationName() == name)
            return true;
    }
    return false;
}

void PreferenceWinController::addDestinationInfo(const DestinationInfoPtr &destination)
{
    // windowDidLoad sets _destinations after tableModel_, so a list that exists also means
    // reloadTable has its model. Duplicates are not checked here; isSameNameExists is the separate
    // test.
    if (!_destinations || !destination)
        return;
    _destinations->push_back(destination);
    reloadTable();
}
