// The popups above the settings window's panes: the destination, the profile and the favorites,
// with the favorites popup's operations (the change item and what the selection stands for).
#include "OptionWinController.h"

#include "ui_Option.h"

#include "AlertUtil.h"
#include "AppPreference.h"
#include "DecimalNumber.h"
#include "Failure.h"
#include "FavoriteFile.h"
#include "OptionDestinationSetting.h"
#include "PasswordScrambler.h"
#include "PrintOptionConverter.h"
#include "SaveFavoriteWindowController.h"
#include "SettingsPanes.h"
#include "StringUtil.h"

#include <QFileIconProvider>
#include <QFileInfo>

namespace {

// Falls back on the text as it stands when decryption gives nothing, so an unscrambled value can
// be compared as well.
QString unscrambled(const QString &value)
{
    return PasswordScrambler::decryptString(PasswordScrambler::scramblerKey(), value).value_or(value);
}

// The job passwords are kept scrambled: compared by what they hold.
bool valuesDiffer(const QString &keyword, const QString &mine, const QString &theirs)
{
    if (OptionWinController::jobPasswordKeywords().contains(keyword))
        return unscrambled(mine) != unscrambled(theirs);
    // Both sides must be readable as numbers for a numeric comparison. If only one is, the texts
    // are compared and the values differ.
    const std::optional<DecimalNumber> myNumber = DecimalNumber::fromText(mine);
    const std::optional<DecimalNumber> theirNumber = DecimalNumber::fromText(theirs);
    if (myNumber && theirNumber)
        return !(*myNumber == *theirNumber);
    return mine != theirs;
}

} // namespace

// ---- the destination popup

OptionDestinationSetting &OptionWinController::destinationSetting() const
{
    // Built on first use, which must come after the window and its controls exist, because their
    // pointers are handed over here. Later calls return the same object, so the hooks are set up
    // once.
    if (!_destinationSetting) {
        OptionDestinationSetting::Hooks hooks;
        hooks.scriptingArguments = [this] { return _runArguments; };
        hooks.handedOverDestination = [this] { return _loadPrinterList(); };
        // The two hooks below call methods that change the window, while this accessor is const so
        // that const methods can use it. All the hooks hold a bare pointer to the controller, so
        // the setting must not call them once the controller is gone.
        auto *self = const_cast<OptionWinController *>(this);
        hooks.showDestinationDetails = [self](const DestinationInfoPtr &destination) { self->_showDestinationDetails(destination); };
        hooks.chooserDidEnd = [self] { self->_destinationChooserDidEnd(); };
        _destinationSetting = std::make_shared<OptionDestinationSetting>(
            OptionDestinationSetting::Controls{_window.get(), _ui->_distinationPopup, _ui->_printButton, nullptr},
            std::move(hooks));
    }
    return *_destinationSetting;
}

DestinationInfoPtr OptionWinController::_loadDestination() const
{
    return destinationSetting()._loadDestination();
}

// Only the first entry of the list counts. An empty list or an empty first entry gives null,
// meaning that no destination was handed over. It answers from the list alone, without going
// through destinationSetting, which calls it as a hook.
DestinationInfoPtr OptionWinController::_loadPrinterList() const
{
    if (_printerListArray.isEmpty() || _printerListArray.first().isEmpty())
        return nullptr;
    return DestinationInfo::destinationInfoWithString(_printerListArray.first());
}

DestinationInfoPtr OptionWinController::_selectedDestination() const
{
    return destinationSetting().selectedDestination();
}

// The three names fill the placeholders in order, separated by blanks. A null destination clears
// the field, so no details of an earlier one stay behind.
void OptionWinController::_showDestinationDetails(const DestinationInfoPtr &destination)
{
    _ui->_logicalPrinterInfoField->setText(
        destination ? fillPlaceholders(QStringLiteral("%@ %@ %@"),
                                       {destination->popupName(), destination->nbpZone(), destination->nbpObject()})
                    : QString());
}

void OptionWinController::_buildPrinterPupup()
{
    destinationSetting()._buildPrinterPupup();
}

void OptionWinController::_restoreDestinationInfoToUi()
{
    destinationSetting()._restoreDestinationInfoToUi();
}

void OptionWinController::selectPrinterPopup()
{
    destinationSetting().selectPrinterPopup();
}

// The popup is built anew, and Print follows the dialog's rule at once: otherwise the document
// shown could not be printed until it is shown again.
void OptionWinController::_destinationChooserDidEnd()
{
    _buildPrinterPupup();
    // Print needs both a destination and a document, the latter told by the file name field. When
    // the popup is empty the button is not touched here.
    if (_ui->_distinationPopup->count() > 0)
        _ui->_printButton->setEnabled(!_ui->_fileName->text().isEmpty());
}

// The button has two uses. A plain click opens the destination setting; with Alt or Ctrl held it
// opens the sheet that saves a favorite, whose answer goes to _sheetDidEnd_ForSaveFavorite.
void OptionWinController::clickedDistinationSetting(Qt::KeyboardModifiers modifiers)
{
    // Alt-click is taken for moving windows by most window managers: Ctrl-click does the same.
    if (!(modifiers & (Qt::AltModifier | Qt::ControlModifier))) {
        destinationSetting().clickedDistinationSetting();
        return;
    }
    _ui->_favoritePopup->show();
    // The sheet starts with the name and comment of the favorite behind the selection, even when
    // the change item is selected. Without a path there is no file to read a comment from, so the
    // comment starts empty.
    const QString path = _currentFavoritePath();
    const QString comment = path.isEmpty() ? QString()
                                           : FavoriteFile::favoriteFileWithContentsOfFile(path, AppPreference::sharedInstance().destinationIotType()).comment();
    SaveFavoriteWindowController::sharedInstance().showSheet(
        _window.get(), [this](SaveFavoriteWindowController &sheet) { _sheetDidEnd_ForSaveFavorite(sheet.name(), sheet.comment()); },
        _currentFavoriteName(), comment);
}

// ---- the profile popup

void OptionWinController::_buildProfilePopup()
{
    AppPreference::sharedInstance().buildProfilePopup(_ui->_profilePopup, QString());
}

void OptionWinController::selectProfilePopup()
{
    // The name is noted before the panes are updated, so it stands even if the update fails. The
    // popup shows the profile's name and carries the path the panes need as item data.
    _prevSelectedProfileName = _ui->_profilePopup->currentText();
    RunShowingFailure([this] { _panes.updateProfilesOfAllBundles(_ui->_profilePopup->currentData().toString()); });
}

// ---- the favorites popup

void OptionWinController::_buildFavoritePopup()
{
    AppPreference::sharedInstance().buildFavoritePopup(_ui->_favoritePopup);
}

// Saves a favorite from one of two sources. Without a change item the selected favorite's file, or
// the panes' defaults if there is no path, is copied; with one, the values now in the controls are
// taken.
void OptionWinController::_sheetDidEnd_ForSaveFavorite(const QString &name, const QString &comment)
{
    PrintOptionConverter &converter = PrintOptionConverter::sharedInstance();
    std::optional<PrintOptions> options;
    if (_indexOfChangePreset() < 0) {
        const QString path = _currentFavoritePath();
        options = path.isEmpty() ? std::optional<PrintOptions>(_panes.defaultSettings()) : _favoriteFileOptions(path);
    } else {
        const Result<PrintOptions> current = _gatherPrintOptionValues(false);
        // A gathering that fails leaves the options unset, and the test below then ends the call
        // with nothing saved.
        if (current)
            options = current.value();
    }
    if (!options || options->isEmpty())
        return;
    // Secure values are removed before the options go to a file. The conversion leads back from
    // PPD keywords to the form in which favorites are stored, the reverse of _favoriteFileOptions.
    const PrintOptions content = PrintOptions::fromDictionary(converter.toInputMgrFormat(_withoutSecureValues(*options)));
    const Result<QString> saved = AppPreference::sharedInstance().saveFavoriteOnFavoriteDirectory(name, comment, content, {});
    if (!saved) {
        WarningAlert(saved.error());
        return;
    }
    // An empty path is not an error, but there is no file for an item to stand for, so the popup
    // stays as it is.
    if (saved->isEmpty())
        return;
    // The new favorite is inserted and selected first and the change item removed afterwards,
    // which keeps the selection on the new one. With the change item at 2 and the new item at 5,
    // the selection ends at 4.
    _insertPreset(name, saved.value());
    _removeChangedPresetTitleFromFavoritePopup();
}

void OptionWinController::selectFavoritePopup()
{
    // Titles are compared rather than rows, because rows shift when items come and go. The flag
    // tells the first selection of all from a last title that happens to be empty.
    const QString title = _ui->_favoritePopup->currentText();
    if (_hasLastFavoriteTitle && title == _lastFavoriteTitle)
        return;
    _lastFavoriteTitle = title;
    _hasLastFavoriteTitle = true;
    // The change item stands for what the controls already show, so there is nothing to load. Its
    // title has still been noted as the last one.
    if (title.startsWith(localized(QStringLiteral("Change Setting"))))
        return;
    _removeChangedPresetTitleFromFavoritePopup();
    _reflectCurrentFavoriteToUi();
}

// Loads the selected favorite into the controls. An item without a path, or a file that gives no
// options, leaves the controls as they are.
void OptionWinController::_reflectCurrentFavoriteToUi()
{
    const QString path = _currentFavoritePath();
    if (path.isEmpty())
        return;
    // The controls take options in internal form: a favorite holds the canonical one.
    std::optional<PrintOptions> options = _favoriteFileOptions(path);
    if (!options)
        return;
    PrintOptionConverter::convertToInternalPpdKeyword(*options);
    _restorePrintOptionValues(&*options);
}

// ---- the favorites popup's operations

int OptionWinController::_indexOfChangePreset() const
{
    const QString change = localized(QStringLiteral("Change Setting"));
    for (int i = 0; i < _ui->_favoritePopup->count(); ++i) {
        if (_ui->_favoritePopup->itemText(i).startsWith(change))
            return i;
    }
    return -1;
}

// Returns the row the item had before it was removed, which the caller needs to correct the
// selection, or -1 when there was nothing to remove.
int OptionWinController::_removeChangeingPreset()
{
    const int index = _indexOfChangePreset();
    if (index >= 0)
        _ui->_favoritePopup->removeItem(index);
    return index;
}

// The selected row is read before the removal, because Qt may move the selection when a row goes.
// A change item below the selection needs no correction; one above it shifts the selection up by
// one.
void OptionWinController::_removeChangedPresetTitleFromFavoritePopup()
{
    QComboBox *popup = _ui->_favoritePopup;
    const int selected = popup->currentIndex();
    const QSignalBlocker quiet(popup);
    const int removed = _removeChangeingPreset();
    if (removed < 0)
        return;
    if (removed < selected)
        popup->setCurrentIndex(selected - 1);
    else if (removed == selected && removed < popup->count())
        popup->setCurrentIndex(removed);
}

// Returns a row in the popup as it is now, or -1 when nothing is selected or the title cut from a
// change item matches no item. The three accessors below build on it, so they too answer for the
// underlying favorite and not for its change item.
int OptionWinController::_currentFavoriteIndex() const
{
    const QComboBox *popup = _ui->_favoritePopup;
    const int selected = popup->currentIndex();
    if (selected < 0)
        return -1;
    const QString change = localized(QStringLiteral("Change Setting"));
    const QString title = popup->itemText(selected);
    if (title.startsWith(change))
        return popup->findText(title.mid(change.size()));
    const QString path = popup->itemData(selected).toString();
    if (!path.isEmpty())
        return popup->findData(path);
    return popup->findText(title);
}

QString OptionWinController::_currentFavoriteName() const
{
    const int index = _currentFavoriteIndex();
    return index < 0 ? QString() : _ui->_favoritePopup->itemText(index);
}

QString OptionWinController::_currentFavoritePath() const
{
    const int index = _currentFavoriteIndex();
    return index < 0 ? QString() : _ui->_favoritePopup->itemData(index).toString();
}

// Reads the file anew on each call, for the current destination's type, and returns its options
// under PPD keywords. Controls need a further conversion to internal keywords, as in
// _reflectCurrentFavoriteToUi.
std::optional<PrintOptions> OptionWinController::_favoriteFileOptions(const QString &path) const
{
    const FavoriteFile file = FavoriteFile::favoriteFileWithContentsOfFile(path, AppPreference::sharedInstance().destinationIotType());
    if (file.options().isEmpty())
        return std::nullopt;
    return PrintOptionConverter::sharedInstance().toPpdKeywordFormat(file.options().toDictionary());
}

// The options passed in are copied before the conversion, so the caller's own stay in their form.
std::optional<PrintOptions> OptionWinController::_currentFavoriteDictionary(const PrintOptions &defaults) const
{
    const QString path = _currentFavoritePath();
    if (!path.isEmpty())
        return _favoriteFileOptions(path);
    PrintOptions options = defaults;
    PrintOptionConverter::convertToCanonicalPpdKeyword(options, true);
    return options;
}

void OptionWinController::_insertPreset(const QString &name, const QString &path)
{
    QComboBox *popup = _ui->_favoritePopup;
    // A favorite saved under an existing name replaced that file: its item is replaced too.
    if (const int existing = popup->findData(path); existing > 0)
        popup->removeItem(existing);
    // The separator is needed only while the popup holds a single item. If the last favorite has
    // just been replaced, the default item and the separator are both still there and no second
    // one is added.
    if (popup->count() == 1)
        popup->insertSeparator(1);
    // After the default item and its separator, in sorted place among the favorites.
    int index = popup->count();
    // The first favorite that sorts after the new name gives the row; an equal name does not stop
    // the search. The order follows the user's locale, not character codes.
    for (int i = 1; i < popup->count(); ++i) {
        if (!popup->itemData(i).toString().isEmpty() && QString::localeAwareCompare(popup->itemText(i), name) > 0) {
            index = i;
            break;
        }
    }
    popup->insertItem(index, QFileIconProvider().icon(QFileInfo(path)), name, path);
    popup->setCurrentIndex(index);
}

// Marks the selected favorite as changed by putting a second item, with the same path, in front of
// it. Calling it again while that item is there does nothing, so it can be called for every
// change.
void OptionWinController::_insertChangingPreset()
{
    if (_indexOfChangePreset() >= 0)
        return;
    const int index = _currentFavoriteIndex();
    if (index < 0)
        return;
    QComboBox *popup = _ui->_favoritePopup;
    const QString name = popup->itemText(index);
    const QString path = popup->itemData(index).toString();
    // Signals are held back so that inserting and selecting the change item does not look like a
    // choice made in the popup.
    const QSignalBlocker quiet(popup);
    popup->insertItem(index, QFileIconProvider().icon(QFileIconProvider::File),
                      localized(QStringLiteral("Change Setting")) + name, path);
    popup->setCurrentIndex(index);
}

// Stops at the first keyword whose values differ. A keyword found on one side only is ignored, and
// a favorite file without options counts as no difference.
bool OptionWinController::_isDifferFromCurrentFavorite(const PrintOptions &settings) const
{
    std::optional<PrintOptions> favorite = _currentFavoriteDictionary(settings);
    if (!favorite)
        return false;
    PrintOptionConverter::convertToInternalPpdKeyword(*favorite);
    for (const QString &keyword : settings.keywords()) {
        if (favorite->contains(keyword) && valuesDiffer(keyword, settings.value(keyword), favorite->value(keyword)))
            return true;
    }
    return false;
}
