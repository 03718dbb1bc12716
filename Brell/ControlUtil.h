#pragma once

#include "PlistValue.h"
#include "RepresentedObject.h"

#include <QList>
#include <QString>
#include <Qt>

class QAbstractButton;
class QAbstractItemModel;
class QAbstractItemView;
class QComboBox;
class QLabel;
class QStyledItemDelegate;
class QTabWidget;
class QToolBar;
class QWidget;

// Small operations on Qt controls shared by every window. Main thread only.

// Item views name their columns by identifier: the model's horizontal header data under this
// role (a QTableWidget sets it on its header items).
constexpr int columnIdentifierRole = Qt::UserRole;
// The column with that identifier; -1 when there is none.
int columnWithIdentifier(const QAbstractItemModel *model, const QString &identifier);

// The text followed by ":".
QString controlTitleString(const QString &text);
// The text without one trailing ":".
QString stringByDeletingControlTitleSuffix(const QString &text);
// Sets the label's text to the title followed by ":".
void setTitleString(QLabel *label, const QString &title);

// True when the button is checked and enabled.
bool isOnAndEnabled(const QAbstractButton *button);
// Selects the item whose title is exactly the title and answers true. Otherwise (a null title
// changes nothing) selects the fallback index when it is below the number of items (a negative
// one clears the selection) and answers false.
bool selectWithTitle(QComboBox *popup, const QString &title, int fallbackIndex);

// Sets the enabled state of a text field or label and its text colour: the control text colour
// when enabled, else the disabled caption colour (one colour for the whole run, chosen on first
// use).
void setEnabledWithColor(QWidget *textField, bool flag);
// A label (a QLabel, or a read-only line edit) goes through setEnabledWithColor; every other
// control just gets the enabled state.
void setEnabledConrtols(bool flag, const QList<QWidget *> &controls);
// setEnabledConrtols with isOnAndEnabled of the check box; answers that state.
bool setEnabledConrtolsByCheckBox(const QAbstractButton *checkBox, const QList<QWidget *> &controls);

// Gives the column with that identifier a new cell delegate that wraps its text (and shows an
// item's icon beside it), owned by the view; nullptr when the view, its model or the column is
// missing.
QStyledItemDelegate *setBrowserCellToColumn(QAbstractItemView *view, const QString &columnIdentifier);

// A window whose toolbar chooses its tab: selects the tab whose page has the identifier as its
// object name, and checks exactly the toolbar item of that identifier.
void selectTabOfToolbarItem(QTabWidget *tabs, QToolBar *toolbar, const QString &identifier);
