/*
 * Routes an Edit menu command, given by name, to the Qt text control that has the keyboard focus.
 * handles() checks the name against a fixed list; perform() finds the control's type by casting
 * and makes the matching call.
 */
#include "EditActions.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QTextEdit>

#include <algorithm>
#include <array>

namespace {

// Keep this list in step with the chain in performOn(): a name added only here would be accepted
// by handles() and then do nothing.
const std::array<QString, 7> editActions = {
    QStringLiteral("undo"), QStringLiteral("redo"),   QStringLiteral("cut"),      QStringLiteral("copy"),
    QStringLiteral("paste"), QStringLiteral("delete"), QStringLiteral("selectAll")};

void deleteSelection(QLineEdit *field)
{
    field->del();
}

template <typename TextView>
void deleteSelection(TextView *view)
{
    // textCursor() returns a copy, but an edit made through it still changes the view's document.
    view->textCursor().removeSelectedText();
}

// Line edits and both text views offer the same commands under the same names.
template <typename TextControl>
void performOn(TextControl *control, const QString &action)
{
    if (action == QLatin1String("undo"))
        control->undo();
    else if (action == QLatin1String("redo"))
        control->redo();
    else if (action == QLatin1String("cut"))
        control->cut();
    else if (action == QLatin1String("copy"))
        control->copy();
    else if (action == QLatin1String("paste"))
        control->paste();
    else if (action == QLatin1String("delete"))
        deleteSelection(control);
    else if (action == QLatin1String("selectAll"))
        control->selectAll();
}

} // namespace

bool EditActions::handles(const QString &action)
{
    return std::find(editActions.begin(), editActions.end(), action) != editActions.end();
}

void EditActions::perform(const QString &action)
{
    // This is null when no widget has the focus; the casts then give null too and nothing runs.
    QWidget *focus = QApplication::focusWidget();
    if (auto *field = qobject_cast<QLineEdit *>(focus))
        performOn(field, action);
    else if (auto *view = qobject_cast<QTextEdit *>(focus))
        performOn(view, action);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
        performOn(plain, action);
}
