/*
 * Builds a tree of nodes over nested tab widgets on demand and switches the real tabs through it.
 * The first question about children runs computeChildren, which looks for a nested tab view on the
 * node's page and makes nodes for its tabs, handing the looks recorder down. A node finds its tab
 * by label, not by position, so its title must stay equal to the tab's text. Selecting goes up to
 * the root first and then works inwards; tabBackup and tabRestore follow the same parent chain,
 * and a restore needs an earlier backup.
 */
#include "TabViewItem.h"

#include "NestedTabLooks.h"

#include <QVariant>

#include <typeinfo>

namespace {

const QString parentMainIdentifier = QStringLiteral("parent_main");
const QString tabNotSupportIdentifier = QStringLiteral("TabNotSupport");

} // namespace

TabViewItem::TabViewItem() = default;

TabViewItem::TabViewItem(QTabWidget *tabView, int tab, TabViewItem *parent)
    : titlename(tabView ? tabView->tabText(tab) : QString()), tabview_(tabView), parent_(parent),
      looks_(parent ? parent->looks_ : nullptr)
{
}

TabViewItem::~TabViewItem() = default;

std::unique_ptr<TabViewItem> TabViewItem::setTabViewItem(QTabWidget *tabView, int tab, NestedTabLooks *looks)
{
    auto root = std::make_unique<TabViewItem>(tabView, tab, nullptr);
    // Set before anyone asks for children, since each child copies the pointer from its parent
    // when it is constructed.
    root->looks_ = looks;
    return root;
}

std::unique_ptr<TabViewItem> TabViewItem::copy() const
{
    auto twin = std::make_unique<TabViewItem>();
    twin->tabview_ = tabview_;
    twin->myIndex = myIndex;
    twin->titlename = titlename;
    twin->parent_ = parent_;
    // The main child belongs to the original node's list, so the original has to outlive the twin.
    twin->child_main_ = child_main_;
    twin->looks_ = looks_;
    return twin;
}

int TabViewItem::numberOfChildren()
{
    // The leaf flag is tested first, so asking a leaf never computes children.
    const Children *all = isLeafNode_ ? nullptr : children();
    if (!all)
        return -1;
    return int(std::count_if(all->begin(), all->end(), [](const auto &child) { return !child->isHidden(); }));
}

TabViewItem *TabViewItem::childAtIndex(int index)
{
    const Children *all = isLeafNode_ ? nullptr : children();
    if (!all || index < 0)
        return nullptr;
    for (const auto &child : *all) {
        if (child->isHidden())
            continue;
        // The index counts down on listed children only: with a hidden child, A and B, index 1
        // passes A and returns B.
        if (index-- == 0)
            return child.get();
    }
    return nullptr;
}

int TabViewItem::indexOfChild(const TabViewItem *child)
{
    for (int i = 0; TabViewItem *listed = childAtIndex(i); ++i) {
        if (listed == child)
            return i;
    }
    return -1;
}

const TabViewItem::Children *TabViewItem::children()
{
    if (!childrenKnown_)
        computeChildren();
    return children_.get();
}

// Marks the children as known, so computeChildren will not replace them. An empty list differs
// from none: numberOfChildren then gives 0, not -1.
void TabViewItem::setChildren(Children children)
{
    children_ = std::make_unique<Children>(std::move(children));
    childrenKnown_ = true;
}

// The page is taken from the tab view directly: no tab is selected on the way, so panes that
// follow their tab changes see none.
void TabViewItem::computeChildren()
{
    // Set before the search, so that a tab without a nested view is remembered as such and not
    // searched again.
    childrenKnown_ = true;
    const int tab = tabIndexOfTitle();
    QTabWidget *nested = tab >= 0 ? nestedTabView(tabview_->widget(tab)) : nullptr;
    if (!nested)
        return;
    if (looks_)
        looks_->take(nested);
    else
        NestedTabLooks::hideTabsAndBorder(nested);
    auto list = std::make_unique<Children>();
    list->reserve(size_t(nested->count()));
    for (int i = 0; i < nested->count(); ++i) {
        auto node = std::make_unique<TabViewItem>(nested, i, this);
        const QString identifier = tabIdentifier(nested->widget(i));
        if (identifier == parentMainIdentifier) {
            child_main_ = node.get();
            node->setHidden(true);
            list->push_back(std::move(node));
        } else if (identifier == tabNotSupportIdentifier) {
            // This call also computes the node's children and thereby sets its main child, which
            // copy() below takes over.
            const int count = node->numberOfChildren();
            // Indexes start at 1 because 0 marks a node that is not flattened. Three nested tabs
            // give copies with indexes 1 to 3, subtitled from children 0 to 2; a count of -1 gives
            // none.
            for (int j = 1; j <= count; ++j) {
                std::unique_ptr<TabViewItem> flattened = node->copy();
                flattened->setIndex(j);
                flattened->setSubTitleName(node->childAtIndex(j - 1)->titleName());
                flattened->setLeafNode(true);
                list->push_back(std::move(flattened));
            }
            unlisted_.push_back(std::move(node));
        } else {
            list->push_back(std::move(node));
        }
    }
    children_ = std::move(list);
}

void TabViewItem::selectme()
{
    // Outer tabs are switched first, so the page holding this tab view is already in front when
    // its own tab changes.
    if (parent_)
        parent_->selectme();
    if (!tabview_)
        return;
    for (int i = 0; i < tabview_->count(); ++i) {
        if (tabview_->tabText(i) != titlename)
            continue;
        tabview_->setCurrentIndex(i);
        // Where labels repeat, the first match is final for a node without a main child; with one,
        // the loop goes on and the last match stays selected.
        if (!child_main_)
            break;
    }
    tabview_->update();
    // A flattened node selects its nested tab too.
    if (myIndex <= 0)
        return;
    // Asks children() directly because a flattened node is a leaf, for which childAtIndex would
    // return null. Index 2 takes the second entry's tab view and selects tab 1 in it.
    const Children *all = children();
    if (all && all->size() >= size_t(myIndex)) {
        if (QTabWidget *nested = (*all)[size_t(myIndex) - 1]->tabview()) {
            nested->setCurrentIndex(myIndex - 1);
            nested->update();
        }
    }
}

bool TabViewItem::isOnShow()
{
    // Looks at this node's own tab view only; whether the parents' tabs are in front is not
    // checked.
    if (!tabview_ || tabview_->currentIndex() < 0 || tabview_->tabText(tabview_->currentIndex()) != titlename)
        return false;
    if (myIndex <= 0)
        return true;
    const Children *all = children();
    const QTabWidget *nested = all && all->size() >= size_t(myIndex) ? (*all)[size_t(myIndex) - 1]->tabview() : nullptr;
    return nested && nested->currentIndex() == myIndex - 1;
}

void TabViewItem::tabBackup()
{
    backup_tab.clear();
    backup_index.clear();
    backup_tab.reserve(3);
    backup_index.reserve(3);
    // Stored from the innermost view outwards. A node without a tab view is skipped in both lists,
    // so their positions keep matching for tabRestore.
    for (const TabViewItem *node = this; node; node = node->parent_) {
        if (!node->tabview_)
            continue;
        backup_tab.push_back(node->tabview_);
        backup_index.push_back(node->tabview_->currentIndex());
    }
}

void TabViewItem::tabRestore()
{
    for (size_t i = 0; i < backup_tab.size(); ++i) {
        // The pointer turns null if the tab view was destroyed after the backup; that entry is
        // then passed over.
        if (backup_tab[i])
            backup_tab[i]->setCurrentIndex(backup_index[i]);
    }
}

void TabViewItem::changedDeviceList()
{
    isNeedResolve_ = true;
}

int TabViewItem::tabIndexOfTitle() const
{
    if (!tabview_)
        return -1;
    for (int i = 0; i < tabview_->count(); ++i) {
        if (tabview_->tabText(i) == titlename)
            return i;
    }
    return -1;
}

QTabWidget *TabViewItem::nestedTabView(const QWidget *page)
{
    if (!page)
        return nullptr;
    QTabWidget *found = nullptr;
    for (QObject *child : page->children()) {
        auto *view = qobject_cast<QTabWidget *>(child);
        // The typeid test is needed besides the cast: a subclass without its own meta-object would
        // pass qobject_cast as well.
        if (view && typeid(*view) == typeid(QTabWidget)
            && view->property(focusRingTypeProperty).toString() != QLatin1String("none"))
            found = view;
    }
    return found;
}

QString TabViewItem::tabIdentifier(const QWidget *page)
{
    if (!page)
        return QString();
    const QString identifier = page->property(tabIdentifierProperty).toString();
    return identifier.isEmpty() ? page->objectName() : identifier;
}
