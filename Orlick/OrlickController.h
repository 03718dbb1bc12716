#pragma once

#include "DragAndDropViewDelegate.h"

#include "DestinationInfo.h"

#include "PlistValue.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

class AppPreference;
class Bundle;
class ChooserSheetConroller;
class OptionDestinationSetting;
class DragAndDropView;
class OrlickAppDelegate;
class PrintOrderWinController;
class ProductTable;
class QApplication;
class QMainWindow;
class UserDefaults;
struct Notification;

namespace Ui {
class OrlickWindow;
}

// The launcher's window controller: the product popup built from the product table
// ("iotTypes.plist") for the products whose Varnick is embedded, the per-product destination
// that enables Next, the documents taken in from drops, open events and Choose Files, and the
// hand-over (Next): the destination's line goes into the hand-over file, and the product's
// Varnick is started with that file first and the documents after it; a successful start ends
// the launcher (shouldTerminate), a failed one leaves it open with a console line.
//
// "Setting the destination" opens the destination chooser for the selected product; the printer
// popup lists that product's destinations and shows its stored row, rebuilt at start, on a
// change of product and after the chooser's OK, and choosing in it stores the row that Next
// hands over. The popup is the launcher's reduced settings window (OptionDestinationSetting).
//
// One instance, reached through sharedInstance() once made; the launcher's main bundle, its own
// user-defaults domain, its preferences (destination lists), its print-order window and its
// destination chooser are passed in. Main thread only.
class OrlickController : public QObject, public DragAndDropViewDelegate {
    Q_OBJECT
public:
    static constexpr const char *selectedProductIndexKey = "selectedProduct_index";
    // Followed by the product code: the chosen row of that product's destination list, which
    // lies under AppPreference::destinationsHttpKey followed by the code.
    static constexpr const char *destinationIndexKeyPrefix = "destinations_http_index";

    OrlickController(OrlickAppDelegate &appDelegate, Bundle &mainBundle, UserDefaults &defaults,
                     AppPreference &preferences, PrintOrderWinController &printOrder, ChooserSheetConroller &chooser,
                     QObject *parent = nullptr);
    ~OrlickController() override;
    // The controller made last and still alive; nullptr before.
    static OrlickController *sharedInstance();

    QMainWindow *window() const;
    DragAndDropView *outDropView() const;
    // The documents to hand over, in order.
    const QStringList &filePathList() const { return _filePathList; }

    // The product code (matchPrefix) of the product chosen in the popup; empty when none.
    QString selectedProductCode() const;
    // Enables Next when asked to and the product's stored destination row lies in its list.
    void nextButtonControl(bool enabled);
    // Brings the window to the front.
    void _shouldStartNewOperation(const Notification &notification);
    // Enqueues the start notification, posted once when the event loop falls idle.
    void _promptToProcess();
    // Folders are left out (with a console line); the other paths are added to the print-order
    // window's list, and the window opens over it.
    void droppedFiles(const QStringList &paths) override;
    // Documents that came with the launch or were opened with the launcher: as a drop.
    void application(QApplication *sender, const QStringList &openFiles);
    void _addFilePathToList(const QString &path);
    // OK takes the print-order window's list as the documents (an empty one too); Cancel keeps
    // them.
    void _sheetDidEnd_ForPrintOrder(int returnCode);
    void _setupMenuItemTitles();
    void clickedNextButton();
    // Appends the files chosen in an open panel to the documents directly.
    void chooseFiles();
    // Closes the window, as its close box does.
    void cancelButton();
    // Registers for the start notification.
    void applicationWillFinishLaunching();
    // The action of every product item: ITEMINDEX is the item's place in the popup.
    void selectedProduct(int itemIndex);
    // "Setting the destination": the chooser for the selected product.
    void clickedSettingTheDestination();
    // The printer popup's choice: the product's chosen destination from now on.
    void selectedPrinter(int itemIndex);
    void awakeFromNib();

signals:
    // The launcher ends: the hand-over has started the product, or the user quits.
    void shouldTerminate();

private:
    const Ui::OrlickWindow &outlets() const;
    std::optional<PlistDictionary> selectedProductEntry() const;
    QString productApplicationPath(const PlistDictionary &entry) const;
    int buildProductMenu(const ProductTable &table);
    void restoreSelectedProduct(int productCount);
    void registerDestinationIndex(const QString &productCode);
    // The product's stored destination, when its stored row lies inside its stored list.
    DestinationInfoPtr chosenDestination(const QString &productCode) const;
    void setUpTexts();
    void connectActions();
    void saveDefaults();
    void rebuildPrinterPopup();
    void showStoredPrinter();

    OrlickAppDelegate &appDelegate_;
    Bundle &bundle_;
    UserDefaults &defaults_;
    AppPreference &preferences_;
    PrintOrderWinController &printOrder_;
    std::unique_ptr<OptionDestinationSetting> destinationSetting_;
    QStringList _filePathList;
};
