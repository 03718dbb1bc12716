// The favorites popup's operations of the settings window: finding, removing and inserting the
// change item, and what the selection stands for.
#include "OptionWinController.h"

#include "ui_Option.h"

#include "AppPreference.h"
#include "DecimalNumber.h"
#include "FavoriteFile.h"
#include "PasswordScrambler.h"
#include "PrintOptionConverter.h"

#include <QFileIconProvider>
#include <QFileInfo>

namespace {

// The two job-password options, kept scrambled: compared by what they hold.
const QStringList scrambledKeywords = {QStringLiteral("KWFormPassword"), QStringLiteral("KWSecurityPassword")};

// A value that cannot be decrypted stands for itself, so the comparison still has a text for each
// side.
QString unscrambled(const QString &value)
{
    return PasswordScrambler::decryptString(PasswordScrambler::scramblerKey(), value).value_or(value);
}

// Numbers are compared as numbers only when both texts can be read as one. Otherwise the texts
// decide: "12" against "Auto" is a difference.
bool valuesDiffer(const QString &keyword, const QString &mine, const QString &theirs)
{
    if (scrambledKeywords.contains(keyword))
        return unscrambled(mine) != unscrambled(theirs);
    const std::optional<DecimalNumber> myNumber = DecimalNumber::fromText(mine);
    const std::optional<DecimalNumber> theirNumber = DecimalNumber::fromText(theirs);
    if (myNumber && theirNumber)
        return !(*myNumber == *theirNumber);
    return mine != theirs;
}

} // namespace

// The change item is known by its title alone: the localized prefix followed by the favorite's
// name. The search is therefore by prefix, and -1 means that no setting has been marked as
// changed.
int OptionWinController::_indexOfChangePreset() const
{
    const QString change = localized(QStringLiteral("Change Setting"));
    for (int i = 0; i < _ui->_favoritePopup->count(); ++i) {
        if (_ui->_favoritePopup->itemText(i).startsWith(change))
            return i;
    }
    return -1;
}

int OptionWinController::_removeChangeingPreset()
{
    const int index = _indexOfChangePreset();
    if (index >= 0)
        _ui->_favoritePopup->removeItem(index);
    return index;
}

// Removes the change item and keeps the selection on the same favorite. With item 4 selected and
// the change item at 2, the selection becomes 3. If the change item was itself selected, the item
// that moves into its row is chosen, which is the favorite it was inserted in front of.
void OptionWinController::_removeChangedPresetTitleFromFavoritePopup()
{
    QComboBox *popup = _ui->_favoritePopup;
    const int selected = popup->currentIndex();
    // Removing a row and setting the index would otherwise send the popup's index signals for a
    // selection the user did not make.
    const QSignalBlocker quiet(popup);
    const int removed = _removeChangeingPreset();
    if (removed < 0)
        return;
    if (removed < selected)
        popup->setCurrentIndex(selected - 1);
    else if (removed == selected && removed < popup->count())
        popup->setCurrentIndex(removed);
}

// Leads from the selection to the favorite behind it. For the change item the prefix is cut off
// and the rest looked up, so "Change SettingDraft" leads to "Draft". Other items are found by
// path, or by title when they have none.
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

// A file that yields no options gives nullopt, which callers treat as having no favorite to work
// with.
std::optional<PrintOptions> OptionWinController::_favoriteFileOptions(const QString &path) const
{
    const FavoriteFile file = FavoriteFile::favoriteFileWithContentsOfFile(path, AppPreference::sharedInstance().destinationIotType());
    if (file.options().isEmpty())
        return std::nullopt;
    return PrintOptionConverter::sharedInstance().toPpdKeywordFormat(file.options().toDictionary());
}

// A selection without a path stands for no file, so the caller's own options are used, in the
// canonical form that a favorite's options also have.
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
    // A single item means that no favorite has been added yet, so the separator goes in once, with
    // the first one.
    if (popup->count() == 1)
        popup->insertSeparator(1);
    // After the default item and its separator, in sorted place among the favorites.
    int index = popup->count();
    // Items without a path, such as the separator, are passed over. With "Alpha" at 2 and "Draft"
    // at 3, "Basic" stops at "Draft" and takes row 3. A name that sorts last keeps the popup's
    // count and is appended.
    for (int i = 1; i < popup->count(); ++i) {
        if (!popup->itemData(i).toString().isEmpty() && QString::localeAwareCompare(popup->itemText(i), name) > 0) {
            index = i;
            break;
        }
    }
    popup->insertItem(index, QFileIconProvider().icon(QFileInfo(path)), name, path);
    popup->setCurrentIndex(index);
}

// There is at most one change item. It takes the favorite's row and pushes the favorite one row
// down, an order that _removeChangedPresetTitleFromFavoritePopup relies on to return to it.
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
    const QSignalBlocker quiet(popup);
    popup->insertItem(index, QFileIconProvider().icon(QFileIconProvider::File),
                      localized(QStringLiteral("Change Setting")) + name, path);
    popup->setCurrentIndex(index);
}

// Only keywords present on both sides are compared, so an option the favorite does not mention
// never makes a difference. Without readable favorite options the answer is false.
bool OptionWinController::_isDifferFromCurrentFavorite(const PrintOptions &settings) const
{
    std::optional<PrintOptions> favorite = _currentFavoriteDictionary(settings);
    if (!favorite)
        return false;
    // The settings hold internal keywords, so the favorite has to be brought into that form before
    // keywords can be matched.
    PrintOptionConverter::convertToInternalPpdKeyword(*favorite);
    for (const QString &keyword : settings.keywords()) {
        if (favorite->contains(keyword) && valuesDiffer(keyword, settings.value(keyword), favorite->value(keyword)))
            return true;
    }
    return false;
}
