/*
 * Finds the first row whose text begins with what was typed, asks the owner, then moves the
 * selection there; the checks come first, so a false answer leaves the view's selection untouched
 * by this code.
 */
#include "PartialStringExtensionMethods.h"

#include "ControlUtil.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

namespace PartialStringExtensionMethods {

namespace {

int firstRowBeginningWith(const QAbstractItemModel &model, int column, const QString &typed)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        const QVariant value = model.data(model.index(row, column));
        // Rows with an invalid value are passed over. Empty typed text matches the first row that
        // has a value.
        if (value.isValid() && value.toString().startsWith(typed, Qt::CaseInsensitive))
            return row;
    }
    return -1;
}

} // namespace

bool selectRowWithPartialString(QAbstractItemView *view, const QString &typed, const QString &columnIdentifier,
                                const std::function<bool()> &selectionShouldChange)
{
    if (!view || !view->model() || !view->selectionModel())
        return false;
    const QAbstractItemModel &model = *view->model();
    const int column = columnWithIdentifier(&model, columnIdentifier);
    if (column < 0)
        return false;
    const int row = firstRowBeginningWith(model, column, typed);
    // The row is tested first, so the owner is asked only about an actual match.
    if (row < 0 || (selectionShouldChange && !selectionShouldChange()))
        return false;
    const QModelIndex index = model.index(row, column);
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(index);
    return true;
}

} // namespace PartialStringExtensionMethods
