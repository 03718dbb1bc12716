#pragma once

#include "PanePlugInCallbackProtocol.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>

class Bundle;
class QAbstractItemView;
class QTableView;

// What the pickers share: the list getter of the host they fetch from, the bounds-checked reading
// of a server row (a short row gives "" or 0, never a read past its end) and the pane's texts.
namespace PickerRows {

using ListGetter = std::function<PanePlugInCallbackProtocol::ServerList()>;

inline QString field(const QStringList &row, qsizetype index)
{
    return index >= 0 && index < row.size() ? row.at(index) : QString();
}

// Numbers in server rows are written in the C locale, whatever the user's locale is.
inline double number(const QStringList &row, qsizetype index)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(field(row, index).trimmed(), &ok);
    return ok ? value : 0.0;
}

QString localized(const Bundle *bundle, const QString &key);
// A one-button alert from the texts of the keys; an empty message key gives no message.
void alert(const Bundle *bundle, const QString &titleKey, const QString &messageKey);
// The row of ROWS selected in the view; nullptr without a selection.
const QStringList *selectedRow(const QAbstractItemView *view, const QList<QStringList> &rows);
// A picker's table as the user reads it: no row-number column, each row on one line, and a
// double-click on a row taken as OK (ACCEPT).
void setUpTable(QTableView *view, const std::function<void()> &accept);
// Columns as wide as their contents (headers included); the last one takes the room left.
void fitColumns(QTableView *view);

} // namespace PickerRows
