#include "EditActions.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QTextEdit>

#include <algorithm>
#include <array>

namespace {

const std::array<QString, 7> editSelectors = {
    QStringLiteral("undo:"), QStringLiteral("redo:"),   QStringLiteral("cut:"),      QStringLiteral("copy:"),
    QStringLiteral("paste:"), QStringLiteral("delete:"), QStringLiteral("selectAll:")};

void deleteSelection(QLineEdit *field)
{
    field->del();
}

template <typename TextView>
void deleteSelection(TextView *view)
{
    view->textCursor().removeSelectedText();
}

// Line edits and both text views offer the same commands under the same names.
template <typename TextControl>
void performOn(TextControl *control, const QString &selector)
{
    if (selector == QLatin1String("undo:"))
        control->undo();
    else if (selector == QLatin1String("redo:"))
        control->redo();
    else if (selector == QLatin1String("cut:"))
        control->cut();
    else if (selector == QLatin1String("copy:"))
        control->copy();
    else if (selector == QLatin1String("paste:"))
        control->paste();
    else if (selector == QLatin1String("delete:"))
        deleteSelection(control);
    else if (selector == QLatin1String("selectAll:"))
        control->selectAll();
}

} // namespace

bool EditActions::handles(const QString &selector)
{
    return std::find(editSelectors.begin(), editSelectors.end(), selector) != editSelectors.end();
}

void EditActions::perform(const QString &selector)
{
    QWidget *focus = QApplication::focusWidget();
    if (auto *field = qobject_cast<QLineEdit *>(focus))
        performOn(field, selector);
    else if (auto *view = qobject_cast<QTextEdit *>(focus))
        performOn(view, selector);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
        performOn(plain, selector);
}
