/*
 * Presents the panes tree, a nest of property-list dictionaries, as a one-column Qt item model and
 * marks the options that differ from the defaults. Each index carries the address of its
 * dictionary, so the tree must not change outside a model reset. Dictionaries do not know their
 * parents, so the model notes each one's parent and row when it hands out an index or walks the
 * tree, and parent() depends on those notes. setOutlineView loads the tree and attaches the view;
 * later updates store their values and, when told to finish, reset the model and reopen the
 * branches with differences.
 */
#include "PrintOptionTreeDataSource.h"

#include "ControlUtil.h"
#include "RLLocalizedString.h"
#include "StringUtil.h"

#include "Bundle.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPalette>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

const QString PrintOptionTreeDataSource::itemsKey = QStringLiteral("items");
const QString PrintOptionTreeDataSource::itemNameKey = QStringLiteral("itemName");
const QString PrintOptionTreeDataSource::bundleNameKey = QStringLiteral("bundleName");
const QString PrintOptionTreeDataSource::mainAliasKey = QStringLiteral("mainAlias");
// Read from the item as it stands in the tree, not from what it resolves to.
const QString PrintOptionTreeDataSource::differedWithDefaultKey = QStringLiteral("differedWithDefault");
const QString PrintOptionTreeDataSource::plugInNameKey = QStringLiteral("plugInName");

namespace {

// The name that headerData gives for the column and under which setOutlineView looks it up.
const QString nameColumn = QStringLiteral("name");
const QString currentSettingItemName = QStringLiteral("CurrentSetting");
constexpr int iconSide = 16;
// Between a row's icon and its text, as the item delegate draws them.
constexpr int iconTextSpacing = 8;

// Pane bundles whose rows stand for option groups inside a pane rather than for a pane.
const QString optionGroupBundleSuffixes[] = {
    QStringLiteral("ColorDetailsCommon_"), QStringLiteral("ColorDetailsRGB_"),
    QStringLiteral("ColorDetailsSpotColor_"), QStringLiteral("TwoColorPrintingSimulation_")};

bool isOptionGroupBundle(const QString &bundleName)
{
    return std::any_of(std::begin(optionGroupBundleSuffixes), std::end(optionGroupBundleSuffixes),
                       [&](const QString &suffix) { return bundleName.endsWith(suffix); });
}

// Gives a null string for an entry that is no dictionary, so it never matches a name looked for.
QString itemNameOf(const PlistValue &item)
{
    return item.isDictionary() ? item.toDictionary().value(PrintOptionTreeDataSource::itemNameKey).toString() : QString();
}

// The tree shown: the "CurrentSetting" item alone when it comes first, the tree without it
// when it comes last, else the whole panes tree.
PlistDictionary treeShown(PlistDictionary panesTree)
{
    PlistValue *items = panesTree.find(PrintOptionTreeDataSource::itemsKey);
    PlistArray *array = items ? items->arrayPtr() : nullptr;
    if (!array || array->empty())
        return panesTree;
    // The item becomes the root itself, so its children are the top rows and its own name is not
    // shown.
    if (itemNameOf(array->front()) == currentSettingItemName)
        return array->front().toDictionary();
    if (itemNameOf(array->back()) == currentSettingItemName)
        array->pop_back();
    return panesTree;
}

// Fixes the picture at one size, so that icons from different sources line up in the rows.
QIcon sized(const QIcon &icon)
{
    return QIcon(icon.pixmap(iconSide, iconSide));
}

QIcon differingIcon()
{
    return QIcon::fromTheme(QStringLiteral("emblem-important"),
                            QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning));
}

} // namespace

PrintOptionTreeDataSource::PrintOptionTreeDataSource(PrintOptionTreePanes &panes, QObject *parent)
    : QAbstractItemModel(parent), panes_(panes)
{
}

PrintOptionTreeDataSource::~PrintOptionTreeDataSource() = default;

// A null path leaves the profile as it was, an empty one clears it, and any other is read. With
// finish false a caller can make several updates and have the view rebuilt once, by the last.
void PrintOptionTreeDataSource::updateProfilePath(const QString &path, bool finish)
{
    if (!path.isNull())
        _profileDictionary = path.isEmpty() ? std::nullopt : panes_.profileDictionaryWithContentsOfFile(path);
    if (finish)
        _finishUpdate();
}

// Without options the former ones stay, and the call can still serve to finish earlier updates.
void PrintOptionTreeDataSource::updatePrintOption(const std::optional<PrintOptions> &options, bool finish)
{
    if (options)
        _currentPrintOption = options;
    if (finish)
        _finishUpdate();
}

void PrintOptionTreeDataSource::setOutlineView(QTreeView *outlineView, bool expandDependency)
{
    beginResetModel();
    _outlineView = outlineView;
    _isExpandDependency = expandDependency;
    _treeDictionary = treeShown(panes_.panesTree().value_or(PlistDictionary()));
    // Both tables are keyed by addresses inside the old tree, which mean nothing once it has been
    // replaced.
    _itemCache.clear();
    places_.clear();
    endResetModel();
    if (!outlineView)
        return;
    // The model is attached before the column is looked up, since the column's name comes from
    // this model's header data.
    outlineView->setModel(this);
    // The name column keeps its own width, which long names widen (a stretched column would
    // hide them instead).
    outlineView->header()->setStretchLastSection(false);
    if (setBrowserCellToColumn(outlineView, nameColumn)) {
        const QFileIconProvider icons;
        _folderIcon = sized(icons.icon(QFileInfo(RLPrincipalBundle().resourcePath())));
        _normalItemIcon = sized(icons.icon(QFileIconProvider::File));
        _differWithDefaultIcon = sized(differingIcon());
        // Kept to measure names in widenForText, so it has to be the font the view draws with.
        _characterAttributes = outlineView->font();
        outlineView->setIconSize(QSize(iconSide, iconSide));
    }
}

// ---- resolving and the tree's shape

const PlistDictionary *PrintOptionTreeDataSource::_resolveItem(const PlistDictionary &item) const
{
    if (!_isExpandDependency)
        return panes_.resolveItem(item);
    if (const auto cached = _itemCache.constFind(&item); cached != _itemCache.cend())
        return cached.value();
    const PlistDictionary *resolved = panes_.resolveItem(item, true);
    if (resolved)
        _itemCache.insert(&item, resolved);
    return resolved;
}

// A null item means the root. Children belong to the resolved dictionary, not to the item itself,
// so an item that refers to another shows that one's children. Null means a row without children.
const PlistArray *PrintOptionTreeDataSource::childrenOf(const PlistDictionary *item) const
{
    const PlistDictionary *resolved = item ? _resolveItem(*item) : &_treeDictionary;
    if (!resolved)
        return nullptr;
    const PlistValue &items = resolved->value(itemsKey);
    return items.isArray() ? &items.toArray() : nullptr;
}

// The single place where a row number is checked: a negative row, one past the end or an entry
// that is no dictionary gives null, and index() then returns an invalid index.
const PlistDictionary *PrintOptionTreeDataSource::childAt(const PlistDictionary *item, int row) const
{
    const PlistArray *children = childrenOf(item);
    if (!children || row < 0 || size_t(row) >= children->size() || !(*children)[size_t(row)].isDictionary())
        return nullptr;
    return &(*children)[size_t(row)].toDictionary();
}

const PlistDictionary *PrintOptionTreeDataSource::itemOfIndex(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<const PlistDictionary *>(index.internalPointer()) : nullptr;
}

QModelIndex PrintOptionTreeDataSource::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0)
        return {};
    const PlistDictionary *parentItem = itemOfIndex(parent);
    const PlistDictionary *child = childAt(parentItem, row);
    if (!child)
        return {};
    // Must happen before the index is handed out, because the view may ask for its parent at once.
    places_.insert(child, {parentItem, row});
    return createIndex(row, 0, child);
}

// A noted parent of null means a top row, for which Qt expects an invalid index.
QModelIndex PrintOptionTreeDataSource::parent(const QModelIndex &child) const
{
    const PlistDictionary *item = itemOfIndex(child);
    const auto place = item ? places_.constFind(item) : places_.cend();
    if (place == places_.cend() || !place->parent)
        return {};
    return indexOfItem(place->parent);
}

// Works only for items whose place has been noted, by index() or by _walkTreeView; for others, and
// for null, the index is invalid.
QModelIndex PrintOptionTreeDataSource::indexOfItem(const PlistDictionary *item) const
{
    const auto place = item ? places_.constFind(item) : places_.cend();
    return place == places_.cend() ? QModelIndex() : createIndex(place->row, 0, item);
}

int PrintOptionTreeDataSource::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const PlistArray *children = childrenOf(itemOfIndex(parent));
    return children ? int(children->size()) : 0;
}

int PrintOptionTreeDataSource::columnCount(const QModelIndex &) const
{
    return 1;
}

bool PrintOptionTreeDataSource::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QVariant PrintOptionTreeDataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section != 0)
        return {};
    if (role == columnIdentifierRole)
        return nameColumn;
    return {};
}

// ---- selection and row values

bool PrintOptionTreeDataSource::shouldSelectItem(const PlistDictionary &item) const
{
    const PlistDictionary *resolved = _resolveItem(item);
    if (!resolved || !resolved->contains(bundleNameKey))
        return true;
    return !panes_.panelNameOfBundleName(resolved->value(bundleNameKey).toString()).isNull();
}

Qt::ItemFlags PrintOptionTreeDataSource::flags(const QModelIndex &index) const
{
    const PlistDictionary *item = itemOfIndex(index);
    if (!item)
        return Qt::NoItemFlags;
    // A row that cannot be selected stays enabled, so its branch can still be opened.
    return shouldSelectItem(*item) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
}

// Takes the bundle name from the item or, failing that, from what it resolves to. The caption is
// the panel's name; a bundle without a panel shows its localized bundle name in grey, matching the
// rows that shouldSelectItem refuses.
PrintOptionTreeDataSource::RowValue PrintOptionTreeDataSource::bundleRowValue(const PlistDictionary &item) const
{
    const PlistDictionary *resolved = item.contains(bundleNameKey) ? &item : _resolveItem(item);
    if (!resolved)
        return {QString(), _normalItemIcon};
    if (!resolved->contains(bundleNameKey))
        return {resolved->value(itemNameKey).toString(), _folderIcon};
    const QString bundleName = resolved->value(bundleNameKey).toString();
    const QIcon icon = isOptionGroupBundle(bundleName) ? _normalItemIcon : _folderIcon;
    const QString panelName = panes_.panelNameOfBundleName(bundleName);
    if (!panelName.isNull())
        return {panelName, icon};
    return {RLLocalizedString(bundleName), icon, true};
}

// An alias wins over an item name, and that over the bundle's caption. The mark for a difference
// replaces whichever icon was chosen but leaves the text alone.
PrintOptionTreeDataSource::RowValue PrintOptionTreeDataSource::rowValue(const PlistDictionary &item) const
{
    RowValue value;
    if (item.contains(mainAliasKey))
        value = {item.value(mainAliasKey).toString(), _normalItemIcon};
    else if (item.contains(itemNameKey))
        value = {item.value(itemNameKey).toString(), _folderIcon};
    else
        value = bundleRowValue(item);
    if (item.value(differedWithDefaultKey).boolValue())
        value.icon = _differWithDefaultIcon;
    if (value.text.isEmpty()) {
        // A group without a caption of its own takes it from its first child's plug-in name.
        const PlistValue &children = item.value(itemsKey);
        if (children.isArray() && !children.toArray().empty() && children.toArray().front().isDictionary()) {
            // The part before the first underscore names the group: "Paper_Main" gives the
            // localized "Paper" after two blanks. A name without an underscore leaves the caption
            // empty.
            const QStringList parts = children.toArray().front().toDictionary().value(plugInNameKey).toString().split(u'_');
            if (parts.size() > 1)
                value.text = fillPlaceholders(QStringLiteral("  %@"), {RLLocalizedString(parts.first())});
        }
    }
    return value;
}

// Counts the steps up through the noted places: a top row has level 0 and its child level 1. An
// item with no noted place would give -1 and is treated as level 0.
int PrintOptionTreeDataSource::levelOf(const PlistDictionary *item) const
{
    int level = -1;
    for (auto place = places_.constFind(item); place != places_.cend(); place = places_.constFind(place->parent))
        ++level;
    return std::max(level, 0);
}

QVariant PrintOptionTreeDataSource::data(const QModelIndex &index, int role) const
{
    const PlistDictionary *item = itemOfIndex(index);
    if (!item)
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const RowValue value = rowValue(*item);
        // Grey names do not widen the column.
        if (!value.isGrey)
            widenForText(index, value.text);
        return value.text;
    }
    case Qt::DecorationRole:
        return rowValue(*item).icon;
    case Qt::ForegroundRole:
        if (rowValue(*item).isGrey)
            return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
        return {};
    default:
        return {};
    }
}

// A name wider than its column widens the column, so that every name reads whole; the view
// is changed after the current drawing, and the row drawn again.
void PrintOptionTreeDataSource::widenForText(const QModelIndex &index, const QString &text) const
{
    if (!_outlineView || text.isEmpty())
        return;
    // The text starts after the row's indentation (with the root's branch decoration) and its
    // icon.
    const int levels = levelOf(itemOfIndex(index)) + (_outlineView->rootIsDecorated() ? 1 : 0);
    // With a level 1 item, a decorated root, an indentation of 20, icons of 16 and a text of 100,
    // this is 2 * 20 + 16 + 8 + 100 = 164. A column under 184 is then set to 204, and as that
    // exceeds the limit, redrawing the row asks for no further change.
    const int needed = levels * _outlineView->indentation() + _outlineView->iconSize().width() + iconTextSpacing
                     + QFontMetrics(_characterAttributes).horizontalAdvance(text);
    if (_outlineView->columnWidth(0) >= needed + 20)
        return;
    auto *self = const_cast<PrintOptionTreeDataSource *>(this);
    // The model is the timer's context, so the call is dropped if the model is destroyed first.
    // The persistent index becomes invalid if the model is reset in between.
    QTimer::singleShot(0, self, [self, width = needed + 40, row = QPersistentModelIndex(index)] {
        self->widenNameColumn(width, row);
    });
}

void PrintOptionTreeDataSource::widenNameColumn(int width, const QPersistentModelIndex &index)
{
    if (!_outlineView)
        return;
    // Several rows may have asked before the first request runs, so the width is compared again
    // and the column only ever grows here.
    if (_outlineView->columnWidth(0) < width) {
        // The limit has to be raised first, or the header would cut the new width down to the old
        // maximum.
        _outlineView->header()->setMaximumSectionSize(width);
        _outlineView->setColumnWidth(0, width);
    }
    if (index.isValid())
        emit dataChanged(index, index);
}

// ---- refreshing

void PrintOptionTreeDataSource::_finishUpdate()
{
    // Cleared while the old indexes are still valid, so listeners hear of it; a model reset drops
    // the selection without a selectionChanged signal.
    if (_outlineView && _outlineView->selectionModel())
        _outlineView->selectionModel()->clear();
    beginResetModel();
    _itemCache.clear();
    places_.clear();
    endResetModel();
    // Comes after the reset because the view forgets its open branches then.
    _openNodesDifferWithDefault();
}

// Returns whether anything below the item differs and collects the items to open, children before
// their parents. An item's own mark is weighed by its parent, so a marked leaf opens the branches
// above it but is not listed itself. The recursion relies on the resolved tree having no cycle.
bool PrintOptionTreeDataSource::_walkTreeView(const PlistDictionary *item,
                                              std::vector<const PlistDictionary *> &itemsToOpen) const
{
    bool differs = false;
    const PlistArray *children = childrenOf(item);
    for (size_t row = 0; children && row < children->size(); ++row) {
        const PlistDictionary *child = childAt(item, int(row));
        if (!child)
            continue;
        // Every index the view will be asked to open must know its place.
        places_.insert(child, {item, int(row)});
        // Called for each child even after a difference is found, because every branch must be
        // noted and searched.
        const bool childDiffers = _walkTreeView(child, itemsToOpen);
        differs = differs || childDiffers || child->value(differedWithDefaultKey).boolValue();
    }
    if (differs && item && std::find(itemsToOpen.begin(), itemsToOpen.end(), item) == itemsToOpen.end())
        itemsToOpen.push_back(item);
    return differs;
}

void PrintOptionTreeDataSource::_openNodesDifferWithDefault()
{
    if (!_outlineView)
        return;
    // Branches without a difference stay closed, including those the user had opened.
    _outlineView->collapseAll();
    std::vector<const PlistDictionary *> itemsToOpen;
    _walkTreeView(nullptr, itemsToOpen);
    // The list runs from the inside out. If C is marked within B within A, it holds B and then A;
    // read backwards, A is opened before B.
    for (auto item = itemsToOpen.rbegin(); item != itemsToOpen.rend(); ++item)
        _outlineView->expand(indexOfItem(*item));
}
