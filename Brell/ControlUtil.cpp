/*
 * Helpers that act on the widgets passed in; the one thing kept between calls is the cached colour
 * for disabled text. The enabling helpers stack: a check box is reduced to one flag, the flag is
 * spread over a list, and a control in the list is either recoloured and switched or just
 * switched. Attaching a cell delegate first looks the column up in the model's header data, so the
 * view needs its model and column identifiers beforehand.
 */
#include "ControlUtil.h"

#include "SystemInfo.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolBar>

#include <cmath>
#include <optional>

namespace {

// The first framework version whose palette has a colour for disabled control text.
constexpr double firstVersionWithDisabledTextColour = 909;

// Chosen on the main thread, on first use, and kept for the rest of the run.
std::optional<QColor> cachedDisabledCaptionColour;

// Reads the application palette, so the QApplication must exist. A valid colour is fixed from then
// on, whatever happens to the palette later; the light grey answer is not cached, so the next call
// looks again.
QColor disabledCaptionColour()
{
    if (cachedDisabledCaptionColour)
        return *cachedDisabledCaptionColour;
    const QPalette palette = QApplication::palette();
    // Version 909.4 floors to 909 and takes the disabled text colour; 908.9 floors to 908 and
    // takes the inactive highlight.
    const QColor system = std::floor(SystemInfo::instance().appKitVersionNumber()) >= firstVersionWithDisabledTextColour
        ? palette.color(QPalette::Disabled, QPalette::WindowText)
        : palette.color(QPalette::Inactive, QPalette::Highlight);
    if (!system.isValid())
        return QColor(Qt::lightGray);
    cachedDisabledCaptionColour = system;
    return system;
}

// A null control fails both casts and answers false, so a null entry falls through to the null
// test in setEnabledConrtols.
bool isLabel(const QWidget *control)
{
    if (qobject_cast<const QLabel *>(control))
        return true;
    const auto *field = qobject_cast<const QLineEdit *>(control);
    return field && field->isReadOnly();
}

// A cell that wraps its text, for columns whose values may be longer than the column is wide.
class WrappingCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call fills the option from the index, so it comes first; adding the flag with
        // |= keeps the features it set.
        QStyledItemDelegate::initStyleOption(option, index);
        option->features |= QStyleOptionViewItem::WrapText;
    }
};

} // namespace

int columnWithIdentifier(const QAbstractItemModel *model, const QString &identifier)
{
    if (!model)
        return -1;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (model->headerData(column, Qt::Horizontal, columnIdentifierRole).toString() == identifier)
            return column;
    }
    return -1;
}

QString controlTitleString(const QString &text)
{
    return text + u':';
}

QString stringByDeletingControlTitleSuffix(const QString &text)
{
    return text.endsWith(u':') ? text.chopped(1) : text;
}

void setTitleString(QLabel *label, const QString &title)
{
    label->setText(controlTitleString(title));
}

// A button inside a disabled parent counts as off even when checked, and so does a null button.
bool isOnAndEnabled(const QAbstractButton *button)
{
    return button && button->isChecked() && button->isEnabled();
}

bool selectWithTitle(QComboBox *popup, const QString &title, int fallbackIndex)
{
    if (!popup || title.isNull())
        return false;
    const int index = popup->findText(title, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        popup->setCurrentIndex(index);
        return true;
    }
    // With 3 items, a fallback of 2 selects the last one, 3 leaves the selection alone, and -5
    // becomes -1, which clears it.
    if (fallbackIndex < popup->count())
        popup->setCurrentIndex(fallbackIndex < 0 ? -1 : fallbackIndex);
    return false;
}

void setEnabledWithColor(QWidget *textField, bool flag)
{
    const QPalette::ColorRole role = textField->foregroundRole();
    // The enabled colour comes from the application's palette for this widget's class, because the
    // widget's own palette may still hold the disabled colour from an earlier call.
    const QColor colour = flag ? QApplication::palette(textField).color(QPalette::Active, role)
                               : disabledCaptionColour();
    QPalette palette = textField->palette();
    palette.setColor(role, colour);
    textField->setPalette(palette);
    textField->setEnabled(flag);
}

void setEnabledConrtols(bool flag, const QList<QWidget *> &controls)
{
    for (QWidget *control : controls) {
        if (isLabel(control))
            setEnabledWithColor(control, flag);
        else if (control)
            control->setEnabled(flag);
    }
}

bool setEnabledConrtolsByCheckBox(const QAbstractButton *checkBox, const QList<QWidget *> &controls)
{
    const bool on = isOnAndEnabled(checkBox);
    setEnabledConrtols(on, controls);
    return on;
}

QStyledItemDelegate *setBrowserCellToColumn(QAbstractItemView *view, const QString &columnIdentifier)
{
    if (!view)
        return nullptr;
    const int column = columnWithIdentifier(view->model(), columnIdentifier);
    if (column < 0)
        return nullptr;
    auto *cell = new WrappingCellDelegate(view);
    // The view does not take ownership of a column delegate; the parent passed to the constructor
    // is what deletes it.
    view->setItemDelegateForColumn(column, cell);
    return cell;
}

void selectTabOfToolbarItem(QTabWidget *tabs, QToolBar *toolbar, const QString &identifier)
{
    for (int index = 0; index < tabs->count(); ++index) {
        if (tabs->widget(index)->objectName() == identifier)
            tabs->setCurrentIndex(index);
    }
    // When no page matches, the current tab stays, yet this loop still unchecks the items that do
    // not match.
    for (QAction *item : toolbar->actions())
        item->setChecked(item->objectName() == identifier);
}
