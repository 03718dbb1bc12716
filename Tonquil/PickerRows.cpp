/*
 * Gives the pickers their shared texts, alerts and table handling, and keeps no state between
 * calls. A picker calls setUpTable once per view, since each call adds another double-click
 * connection. fitColumns and selectedRow both need the view to have its model already.
 */
#include "PickerRows.h"

#include "Bundle.h"
#include "Presenter.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>

QString PickerRows::localized(const Bundle *bundle, const QString &key)
{
    return bundle ? bundle->localizedString(key) : key;
}

void PickerRows::alert(const Bundle *bundle, const QString &titleKey, const QString &messageKey)
{
    Presenter::instance().runAlert({localized(bundle, titleKey), messageKey.isEmpty() ? QString() : localized(bundle, messageKey),
                                    {localized(bundle, QStringLiteral("LABEL_OK"))}});
}

const QStringList *PickerRows::selectedRow(const QAbstractItemView *view, const QList<QStringList> &rows)
{
    // The view's row number is used directly as the index into rows, so both must be in the same
    // order.
    const QModelIndexList selected = view->selectionModel()->selectedRows();
    if (selected.isEmpty() || selected.first().row() >= rows.size())
        return nullptr;
    // Points into the caller's list, so it holds only until that list changes or goes away.
    return &rows.at(selected.first().row());
}

void PickerRows::setUpTable(QTableView *view, const std::function<void()> &accept)
{
    view->verticalHeader()->hide();
    view->setWordWrap(false);
    view->horizontalHeader()->setStretchLastSection(true);
    // The view owns this copy of accept, so whatever accept captures must live as long as the
    // view.
    QObject::connect(view, &QAbstractItemView::doubleClicked, view, [accept](const QModelIndex &index) {
        if (index.isValid())
            accept();
    });
}

void PickerRows::fitColumns(QTableView *view)
{
    view->resizeColumnsToContents();
    // The window widens, as far as its screen allows, so that every column shows whole.
    int needed = 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < view->model()->columnCount(); ++column)
        needed += view->columnWidth(column);
    QWidget *window = view->window();
    const QMargins margins = window->layout() ? window->layout()->contentsMargins() : QMargins();
    const int widened = needed + margins.left() + margins.right();
    const QScreen *screen = window->screen();
    const int room = screen ? screen->availableGeometry().width() : widened;
    // The window only ever grows: with widened at 442, a 400-wide window becomes 442 and a
    // 500-wide one stays.
    if (widened > window->width())
        window->resize(qMin(widened, room), window->height());
}
