/*
 * Runs the launcher window: the user picks a product and a destination, adds documents, and Next
 * writes a hand-over file and opens it with the documents in the product's application. The
 * choices live in the user defaults, as a popup row for the product and a row per product code for
 * its destination, and are read back from there whenever they are needed. So a handler stores the
 * new row before it asks for the code or the destination. awakeFromNib prepares the window and is
 * meant to run once, since each run connects the signals again.
 */
#include "OrlickController.h"

#include "DocumentOpenPanel.h"
#include "DragAndDropView.h"
#include "HandOverFile.h"
#include "OrlickAppDelegate.h"
#include "ProductApplication.h"

#include "AppPreference.h"
#include "ChooserSheetConroller.h"
#include "MenuUtil.h"
#include "NotificationNames.h"
#include "OptionDestinationSetting.h"
#include "PrintOrderWinController.h"
#include "ProductTable.h"
#include "StringUtil.h"

#include "Bundle.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationQueue.h"
#include "UserDefaults.h"
#include "Console.h"
#include "FileName.h"

#include <QApplication>
#include <QListView>
#include <QMenuBar>
#include <QScreen>

#include <functional>
#include <iterator>

namespace {

OrlickController *sharedController = nullptr;

// The item stays in the model, so indexes and item texts do not change; only the open list leaves
// it out. A popup with another kind of view is left as it is.
void hideFirstItem(QComboBox *popup)
{
    if (auto *list = qobject_cast<QListView *>(popup->view()))
        list->setRowHidden(0, true);
}

// Gives every product its own entry: prefix "P" and code "AB" make the key "PAB".
QString perProductKey(const QString &prefix, const QString &productCode)
{
    return prefix + productCode;
}

// The main menu's titles: the top-level items by index, the others by their action, and two by
// their placeholder title; each takes the text of its key.
const char *const topLevelMenuKeys[] = {"MenuItem:application", "MenuItem:file", "MenuItem:edit", "MenuItem:window",
                                        "MenuItem:help"};
const char *const menuActions[] = {"about", "hide", "hideOtherApplications", "unhideAllApplications", "terminate",
                                   "chooseFiles", "performClose", "undo", "redo", "cut", "copy", "paste", "delete",
                                   "selectAll", "performMiniaturize", "arrangeInFront",
                                   "_showPrintServerSettingFolder", "showHelp"};
const char *const titledMenuItems[][2] = {{"(preferences)", "MenuItem:preferences"},
                                          {"(services)", "MenuItem:services"}};
const QString bundleNamePlaceholder = QStringLiteral("%@");

void log(const QString &line)
{
    Console::line(line);
}

// The paths in their order, but for those that name a folder (a path that names nothing stays).
QStringList withoutFolders(const QStringList &paths)
{
    QStringList kept;
    for (const QString &path : paths) {
        if (FileName::status(path).isFolder)
            log(QStringLiteral("### \"%1\" is a folder: left out").arg(path));
        else
            kept.append(path);
    }
    return kept;
}

} // namespace

OrlickController::OrlickController(OrlickAppDelegate &appDelegate, Bundle &mainBundle, UserDefaults &defaults,
                                   AppPreference &preferences, PrintOrderWinController &printOrder,
                                   ChooserSheetConroller &chooser, QObject *parent)
    : QObject(parent)
    , appDelegate_(appDelegate)
    , bundle_(mainBundle)
    , defaults_(defaults)
    , preferences_(preferences)
    , printOrder_(printOrder)
{
    sharedController = this;
    // The preferences ask for the code at the time they need it, so they follow a change of
    // product without being told.
    preferences_.setSelectedProductCodeSource([this] { return selectedProductCode(); });
    chooser.setNextButtonControl([this](bool enabled) { nextButtonControl(enabled); });
    OptionDestinationSetting::Hooks hooks;
    // Once the destination setting reports the popup built, the stored row has to be selected in
    // it again.
    hooks.didBuildPrinterPopup = [this] { showStoredPrinter(); };
    destinationSetting_ = std::make_unique<OptionDestinationSetting>(
        OptionDestinationSetting::Controls{window(), outlets()._selectingAprinterButton, nullptr, nullptr}, std::move(hooks));
}

OrlickController::~OrlickController()
{
    // The function set in the constructor captures this object, so it is withdrawn before the
    // object goes.
    preferences_.setSelectedProductCodeSource(nullptr);
    // Cleared only if it still names this object; a controller created later stays registered.
    if (sharedController == this)
        sharedController = nullptr;
}

OrlickController *OrlickController::sharedInstance()
{
    return sharedController;
}

QMainWindow *OrlickController::window() const
{
    return appDelegate_.window();
}

DragAndDropView *OrlickController::outDropView() const
{
    return outlets().outDropView;
}

const Ui::OrlickWindow &OrlickController::outlets() const
{
    return appDelegate_.outlets();
}

// The entry of the selected product, found by its title and not by its row, because the popup
// leaves out products whose application is missing. With three products in the table and the
// second left out, row 1 is the third entry. The table is read again on each call.
std::optional<PlistDictionary> OrlickController::selectedProductEntry() const
{
    const std::optional<ProductTable> table = ProductTable::read(bundle_);
    if (!table)
        return std::nullopt;
    const int index = int(defaults_.integerForKey(QLatin1String(selectedProductIndexKey)));
    // A row outside the popup gives an empty title, which then has to fail the lookup like any
    // unknown name.
    const QString title = outlets()._selectingAproductButton->itemText(index);
    if (const PlistDictionary *entry = table->entryWithIotName(title))
        return *entry;
    log(QStringLiteral("##### no product named \"%1\" in the product table").arg(title));
    return std::nullopt;
}

// Empty when no product is found or it has no code. Callers take empty as "no product":
// chosenDestination then answers null, and nothing is stored under a key without a code.
QString OrlickController::selectedProductCode() const
{
    const std::optional<PlistDictionary> entry = selectedProductEntry();
    if (!entry)
        return QString();
    const QString code = entry->value(ProductTable::matchPrefixKey).toString();
    if (code.isEmpty())
        log(QStringLiteral("##### the selected product has no matchPrefix"));
    return code;
}

// Empty when the entry names no product. buildProductMenu uses this to leave products out, and
// clickedNextButton asks again, as the application may have gone since.
QString OrlickController::productApplicationPath(const PlistDictionary &entry) const
{
    const QString matchProduct = entry.value(ProductTable::matchProductKey).toString();
    if (matchProduct.isEmpty())
        return QString();
    return bundle_.pathForResource(ProductTable::productApplicationName(matchProduct), QStringLiteral("app"));
}

// A request to enable the button is granted only while the selected product has a valid
// destination; a request to disable it always takes effect.
void OrlickController::nextButtonControl(bool enabled)
{
    outlets()._nextButton->setEnabled(enabled && chosenDestination(selectedProductCode()));
}

void OrlickController::_shouldStartNewOperation(const Notification &)
{
    window()->show();
    window()->raise();
    window()->activateWindow();
}

// The notification is queued for idle time and comes back through the observer that
// applicationWillFinishLaunching registers, so the caller finishes its work before the window
// comes forward.
void OrlickController::_promptToProcess()
{
    NotificationQueue::defaultQueue().enqueueWhenIdle(Notification{NotificationNames::shouldStartNewOperation, this, {}});
}

void OrlickController::droppedFiles(const QStringList &paths)
{
    // New paths go after those already in the print-order window, in the order given. Nothing here
    // removes duplicates, and the window is opened even when no path is left after the folders are
    // taken out.
    const QStringList list = printOrder_.editedFilePathArray().value_or(QStringList()) + withoutFolders(paths);
    printOrder_.modalWindow([this](int returnCode) { _sheetDidEnd_ForPrintOrder(returnCode); }, list);
}

// Files opened from outside take the same way as dropped ones. The window is brought forward first
// when documents are already waiting.
void OrlickController::application(QApplication *, const QStringList &openFiles)
{
    if (!_filePathList.isEmpty())
        _shouldStartNewOperation(Notification{});
    droppedFiles(openFiles);
    window()->activateWindow();
}

void OrlickController::_addFilePathToList(const QString &path)
{
    // Only a null path is refused; an empty one that is not null would be added.
    if (!path.isNull())
        _filePathList.append(path);
}

void OrlickController::_sheetDidEnd_ForPrintOrder(int returnCode)
{
    // Only OK takes over the edited list; any other return code leaves the documents as they were.
    if (returnCode == PrintOrderWinController::okCode)
        _filePathList = printOrder_.editedFilePathArray().value_or(QStringList());
}

void OrlickController::_setupMenuItemTitles()
{
    QMenuBar *menu = appDelegate_.mainMenu();
    // Titles are set by position here, so this array must keep the order of the menus in
    // OrlickAppDelegate::buildMainMenu.
    for (int index = 0; index < int(std::size(topLevelMenuKeys)); ++index)
        MenuUtil::setMenuItemTitleAtIndex(menu, index, bundle_.localizedString(QLatin1String(topLevelMenuKeys[index])));
    for (const char *action : menuActions)
        MenuUtil::setMenuItemTitleWithAction(menu, QLatin1String(action),
                                             bundle_.localizedString(QStringLiteral("MenuItem:") + QLatin1String(action)));
    // These are found by their placeholder, so it must still be in place when this runs.
    for (const auto &[title, key] : titledMenuItems)
        MenuUtil::setMenuItemTitleWithTitle(menu, QLatin1String(title), bundle_.localizedString(QLatin1String(key)));

    // The bundle name goes in by replacement: a title is never used as a format.
    const QString bundleName = bundle_.objectForInfoDictionaryKey(QStringLiteral("CFBundleName")).toString();
    const auto fillBundleName = [&bundleName](QAction *item) {
        if (!item->text().contains(bundleNamePlaceholder))
            return;
        item->setText(fillPlaceholders(item->text(), {bundleName}));
        if (item->menu())
            item->menu()->setTitle(item->text());
    };
    // This runs after the localized titles are set, because the placeholder comes with them: "Quit
    // %@" and the bundle name "App" give "Quit App". Top-level items and the items directly below
    // them are covered, not deeper submenus.
    for (QAction *top : menu->actions()) {
        fillBundleName(top);
        if (top->menu()) {
            for (QAction *item : top->menu()->actions())
                fillBundleName(item);
        }
    }
}

// Works in steps, each needing the one before: write the destination line, find the product, find
// its application, open the files. A step that fails is logged and ends the method, with the
// launcher still running and the button still enabled for another try.
void OrlickController::clickedNextButton()
{
    const DestinationInfoPtr destination = chosenDestination(selectedProductCode());
    // Without a destination the line is empty, and the file is still written.
    const QString line = destination ? destination->toString() : QString();
    for (const QString &path : std::as_const(_filePathList))
        log(QStringLiteral("### document: ") + path);
    const Result<QString> handOver = HandOverFile::write(line);
    if (!handOver) {
        log(QStringLiteral("##### fail to write the hand-over file: ") + handOver.error());
        return;
    }
    log(QStringLiteral("### hand-over file written: ") + handOver.value());

    const std::optional<PlistDictionary> entry = selectedProductEntry();
    if (!entry)
        return;
    const QString application = productApplicationPath(*entry);
    if (application.isEmpty()) {
        log(QStringLiteral("Error: the application of \"%1\" is missing").arg(entry->value(ProductTable::iotNameKey).toString()));
        return;
    }
    // The hand-over file goes first in the list, ahead of the documents in their order.
    const Result<void> opened = ProductApplication(application).openDocuments(QStringList{handOver.value()} + _filePathList);
    if (!opened) {
        log(QStringLiteral("Error: ") + opened.error());
        return;
    }
    // The documents are on their way: a second click while the launcher ends must not send them
    // again.
    outlets()._nextButton->setEnabled(false);
    emit shouldTerminate();
}

// Chosen paths go straight into the document list, without the print-order window that dropped
// files pass through. An empty choice changes nothing and queues nothing.
void OrlickController::chooseFiles()
{
    const QStringList chosen = DocumentOpenPanel::run();
    if (chosen.isEmpty())
        return;
    for (const QString &path : chosen)
        _addFilePathToList(path);
    _promptToProcess();
}

void OrlickController::cancelButton()
{
    window()->close();
}

// The observer listens only for notifications sent by this object, which is the sender
// _promptToProcess names.
void OrlickController::applicationWillFinishLaunching()
{
    NotificationCenter::defaultCenter().addObserver(this, NotificationNames::shouldStartNewOperation, this,
                                                    [this](const Notification &n) { _shouldStartNewOperation(n); });
}

void OrlickController::selectedProduct(int itemIndex)
{
    // The tag equals the row, as buildProductMenu numbers the items it adds from 0.
    const int tag = outlets()._selectingAproductButton->itemData(itemIndex).toInt();
    // Stored before the lines below, because selectedProductCode reads the row from the defaults
    // and would otherwise still answer for the previous product.
    defaults_.setObject(QLatin1String(selectedProductIndexKey), tag);
    saveDefaults();
    outlets()._nextButton->setEnabled(bool(chosenDestination(selectedProductCode())));
    rebuildPrinterPopup();
}

void OrlickController::clickedSettingTheDestination()
{
    destinationSetting_->clickedDistinationSetting();
}

void OrlickController::selectedPrinter(int itemIndex)
{
    const QString productCode = selectedProductCode();
    // Without a product there is no key to store the row under.
    if (productCode.isEmpty())
        return;
    destinationSetting_->selectPrinterPopup(itemIndex);
    defaults_.setObject(perProductKey(QLatin1String(destinationIndexKeyPrefix), productCode), itemIndex);
    saveDefaults();
    // Checked after storing, since chosenDestination looks up the row just written.
    outlets()._nextButton->setEnabled(bool(chosenDestination(productCode)));
}

void OrlickController::rebuildPrinterPopup()
{
    destinationSetting_->_buildPrinterPupup();
}

// The popup lists the product's destinations in their order: its stored row is the item of the
// same index, which is what Next hands over.
void OrlickController::showStoredPrinter()
{
    const QString productCode = selectedProductCode();
    if (productCode.isEmpty())
        return;
    QComboBox *popup = outlets()._selectingAprinterButton;
    const qint64 stored = defaults_.integerForKey(perProductKey(QLatin1String(destinationIndexKeyPrefix), productCode));
    // A row that no longer exists, or -1, selects nothing, and the placeholder text shows.
    // setCurrentIndex does not emit activated, so selectedPrinter does not run and the stored row
    // stays untouched.
    popup->setCurrentIndex(stored >= 0 && stored < popup->count() ? int(stored) : -1);
    destinationSetting_->selectPrinterPopup();
}

// The order matters. The texts are set while the popups still hold their first item, which
// buildProductMenu clears; the menu must be filled before a row can be restored; and the product
// code is known only after that.
void OrlickController::awakeFromNib()
{
    setUpTexts();
    connectActions();
    _setupMenuItemTitles();
    const std::optional<ProductTable> table = ProductTable::read(bundle_);
    if (!table)
        return;
    const int productCount = buildProductMenu(*table);
    restoreSelectedProduct(productCount);
    const QString productCode = productCount > 0 ? selectedProductCode() : QString();
    if (!productCode.isEmpty())
        registerDestinationIndex(productCode);
    outlets()._nextButton->setEnabled(bool(chosenDestination(productCode)));
    rebuildPrinterPopup();

    // Centres the window in the part of the screen free of system bars. A 600x400 window on a free
    // area of 1920x1040 from (0, 0) moves to (959 - 299, 519 - 199) = (660, 320).
    if (const QScreen *screen = window()->screen())
        window()->move(screen->availableGeometry().center() - window()->rect().center());
    outDropView()->setMoDelegateInit();
    outDropView()->setDelegate(this);
}

void OrlickController::setUpTexts()
{
    const Ui::OrlickWindow &ui = outlets();
    ui._mainWindowLogoView->setPixmap(QPixmap(bundle_.pathForResource(QStringLiteral("Tamsel"), QStringLiteral("png"))));
    ui._legendField->setText(bundle_.localizedString(QStringLiteral("LegendNonSelected")));
    hideFirstItem(ui._selectingAproductButton);
    const QString selectingAPrinter = bundle_.localizedString(QStringLiteral("Selecting a Printer"));
    ui._selectingAprinterButton->setItemText(0, selectingAPrinter);
    hideFirstItem(ui._selectingAprinterButton);
    // Once the popup lists the destinations, the title shows while none is chosen.
    ui._selectingAprinterButton->setPlaceholderText(selectingAPrinter);
    ui._settingTheDestinationButton->setText(bundle_.localizedString(QStringLiteral("Setting the destination")));
    ui._nextButton->setText(bundle_.localizedString(QStringLiteral("Next")));
    ui._closeButton->setText(bundle_.localizedString(QStringLiteral("Close")));
    // Short version "1.2" and build "34" show as "Version 1.2.34".
    ui._versionField->setText(fillPlaceholders(
        QStringLiteral("Version %@.%@"),
        {bundle_.objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")).description(),
         bundle_.objectForInfoDictionaryKey(QStringLiteral("VQBuildVersion")).description()}));
}

void OrlickController::connectActions()
{
    const Ui::OrlickWindow &ui = outlets();
    QObject::connect(ui._nextButton, &QPushButton::clicked, this, [this] { clickedNextButton(); });
    QObject::connect(ui._closeButton, &QPushButton::clicked, this, [this] { cancelButton(); });
    QObject::connect(ui._settingTheDestinationButton, &QPushButton::clicked, this,
                     [this] { clickedSettingTheDestination(); });
    // activated reports only choices made by the user, so selecting a row in code does not store
    // it again. The product popup is connected in buildProductMenu, once it has products.
    QObject::connect(ui._selectingAprinterButton, &QComboBox::activated, this,
                     [this](int index) { selectedPrinter(index); });
    const std::pair<const char *, std::function<void()>> handlers[] = {
        {"chooseFiles", [this] { chooseFiles(); }},
        {"performClose", [this] { window()->close(); }},
        {"terminate", [this] { emit shouldTerminate(); }},
        {"performMiniaturize", [this] { window()->showMinimized(); }},
        {"arrangeInFront", [this] { window()->raise(); }},
    };
    // The menu items start disabled, so one without a handler in this table stays disabled. An
    // action that is not in the menu is skipped.
    for (const auto &[action, handler] : handlers) {
        QAction *item = MenuUtil::findMenuItemWithAction(appDelegate_.mainMenu(), QLatin1String(action));
        if (!item)
            continue;
        item->setEnabled(true);
        QObject::connect(item, &QAction::triggered, this, handler);
    }
}

// Lists only products whose application is in the bundle and answers how many there are. With
// none, the popup keeps its first item and is not connected.
int OrlickController::buildProductMenu(const ProductTable &table)
{
    QStringList titles;
    for (qsizetype i = 0; i < table.entries().size(); ++i) {
        const PlistDictionary &entry = table.entries().valueAt(i).toDictionary();
        if (!productApplicationPath(entry).isEmpty())
            titles.append(entry.value(ProductTable::iotNameKey).toString());
    }
    if (titles.isEmpty())
        return 0;
    QComboBox *popup = outlets()._selectingAproductButton;
    popup->clear();
    for (qsizetype tag = 0; tag < titles.size(); ++tag)
        popup->addItem(titles[tag], int(tag));
    QObject::connect(popup, &QComboBox::activated, this, [this](int index) { selectedProduct(index); });
    return int(titles.size());
}

void OrlickController::restoreSelectedProduct(int productCount)
{
    const QString key = QLatin1String(selectedProductIndexKey);
    // Only a first start has no stored row. The test comes before registerDefaults, so the
    // fallback registered below cannot answer it.
    if (defaults_.objectForKey(key).isNull()) {
        if (productCount > 0)
            defaults_.setObject(key, bundle_.objectForInfoDictionaryKey(QStringLiteral("KWSelectedInitProduct")).intValue());
        else
            log(QStringLiteral("##### no product application found"));
    }
    defaults_.registerDefaults({{key, 0}});
    QComboBox *popup = outlets()._selectingAproductButton;
    const int index = int(defaults_.integerForKey(key));
    // A stored row beyond the menu, for instance 4 with three products, selects nothing; the
    // stored value itself is not corrected.
    popup->setCurrentIndex(index >= 0 && index < popup->count() ? index : -1);
}

void OrlickController::registerDestinationIndex(const QString &productCode)
{
    const QString key = perProductKey(QLatin1String(destinationIndexKeyPrefix), productCode);
    // -1 means that no destination is chosen. It is stored outright for a product seen for the
    // first time, so chosenDestination answers null until the user picks one.
    if (defaults_.objectForKey(key).isNull())
        defaults_.setObject(key, -1);
    defaults_.registerDefaults({{key, -1}});
    saveDefaults();
}

// The destination at the product's stored row, or null without a code or when the row is outside
// the list. With three destinations, row 2 answers the last one, while 3 and -1 answer null. The
// list is read on each call, so a list that has become shorter is noticed.
DestinationInfoPtr OrlickController::chosenDestination(const QString &productCode) const
{
    if (productCode.isEmpty())
        return nullptr;
    const DestinationInfoList list =
        preferences_.destinationInfoListForKey(perProductKey(AppPreference::destinationsHttpKey, productCode));
    const qint64 index = defaults_.integerForKey(perProductKey(QLatin1String(destinationIndexKeyPrefix), productCode));
    return index >= 0 && index < qint64(list.size()) ? list[size_t(index)] : nullptr;
}

// A failure is only logged; the callers carry on with the values they have just set.
void OrlickController::saveDefaults()
{
    const Result<void> saved = defaults_.synchronize();
    if (!saved)
        log(QStringLiteral("##### fail to synchronize userDefaults: ") + saved.error());
}
