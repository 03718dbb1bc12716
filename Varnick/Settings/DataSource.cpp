#include "DataSource.h"

#include "ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI.h"

#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTreeView>

DataSource::DataSource(QObject *parent) : QAbstractItemModel(parent) {}

DataSource::~DataSource() = default;

void DataSource::attachTo(QTreeView *outlineView)
{
    outlineView->setModel(this);
    connect(outlineView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid() && !followingTheTabs_)
                    shouldSelectItem(current);
            });
}

void DataSource::setRootTabView(QTabWidget *tabView)
{
    root_ = tabView;
}

void DataSource::reloadData()
{
    beginResetModel();
    roots_.clear();
    reloaded_ = true;
    endResetModel();
}

void DataSource::giveBackNestedTabs()
{
    looks_.giveBackAll();
}

void DataSource::selectRowOfShownTabs(QTreeView *outlineView)
{
    const QModelIndex shown = indexOfShownTabs();
    if (!shown.isValid())
        return;
    for (QModelIndex up = shown.parent(); up.isValid(); up = up.parent())
        outlineView->expand(up);
    const QScopedValueRollback following(followingTheTabs_, true);
    outlineView->setCurrentIndex(shown);
}

QModelIndex DataSource::indexOfShownTabs() const
{
    if (!reloaded_ || !root_ || root_->currentIndex() < 0)
        return {};
    QModelIndex shown = index(root_->currentIndex(), tableColumn0);
    for (bool deeper = true; deeper;) {
        deeper = false;
        for (int row = 0; row < rowCount(shown) && !deeper; ++row) {
            const QModelIndex child = index(row, tableColumn0, shown);
            TabViewItem *item = itemOf(child);
            deeper = item && item->isOnShow();
            if (deeper)
                shown = child;
        }
    }
    return shown;
}

bool DataSource::shouldSelectItem(const QModelIndex &index)
{
    if (TabViewItem *item = itemOf(index)) {
        // The main child is known once the children are.
        item->numberOfChildren();
        item->selectme();
        if (TabViewItem *main = item->child_main())
            main->selectme();
    }
    return true;
}

bool DataSource::checkNoEmptyField(const QTabWidget *tabView)
{
    const QWidget *page = tabView ? tabView->currentWidget() : nullptr;
    if (!page)
        return true;
    for (QObject *child : page->children()) {
        if (QLatin1String(child->metaObject()->className()).contains(QLatin1String("ZOVAUI"))) {
            if (!static_cast<ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI *>(child)->isEmptycheck())
                return false;
        } else if (auto *nested = qobject_cast<const QTabWidget *>(child)) {
            if (!checkNoEmptyField(nested))
                return false;
        }
    }
    return true;
}

QString DataSource::objectValue(const TabViewItem *item)
{
    if (!item)
        return QStringLiteral("item Unknown");
    return item->subTitleName().isNull() ? item->titleName() : item->subTitleName();
}

TabViewItem *DataSource::itemOf(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this ? static_cast<TabViewItem *>(index.internalPointer()) : nullptr;
}

TabViewItem *DataSource::rootItem(int row) const
{
    if (!reloaded_ || !root_ || row < 0 || row >= root_->count())
        return nullptr;
    if (roots_.size() < size_t(root_->count()))
        roots_.resize(size_t(root_->count()));
    std::unique_ptr<TabViewItem> &item = roots_[size_t(row)];
    if (!item)
        item = TabViewItem::setTabViewItem(root_, row, &looks_);
    return item.get();
}

int DataSource::rowOf(TabViewItem *item) const
{
    if (TabViewItem *up = item->parent())
        return up->indexOfChild(item);
    for (size_t row = 0; row < roots_.size(); ++row) {
        if (roots_[row].get() == item)
            return int(row);
    }
    return -1;
}

QModelIndex DataSource::index(int row, int column, const QModelIndex &parent) const
{
    if (column != tableColumn0)
        return {};
    TabViewItem *up = itemOf(parent);
    TabViewItem *item = parent.isValid() ? (up ? up->childAtIndex(row) : nullptr) : rootItem(row);
    return item ? createIndex(row, column, item) : QModelIndex();
}

QModelIndex DataSource::parent(const QModelIndex &child) const
{
    TabViewItem *item = itemOf(child);
    TabViewItem *up = item ? item->parent() : nullptr;
    if (!up)
        return {};
    const int row = rowOf(up);
    return row < 0 ? QModelIndex() : createIndex(row, tableColumn0, up);
}

int DataSource::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid()) {
        TabViewItem *item = itemOf(parent);
        return item ? std::max(0, item->numberOfChildren()) : 0;
    }
    // Until the window's first reload the outline is still being built: it lists nothing.
    if (!reloaded_)
        return 0;
    return root_ ? root_->count() : 0;
}

int DataSource::columnCount(const QModelIndex &) const
{
    return 1;
}

bool DataSource::hasChildren(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return true;
    TabViewItem *item = itemOf(parent);
    return item && item->numberOfChildren() != -1;
}

QVariant DataSource::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    return objectValue(itemOf(index));
}

Qt::ItemFlags DataSource::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
