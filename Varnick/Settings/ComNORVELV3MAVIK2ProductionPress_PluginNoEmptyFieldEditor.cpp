/*
 * Keeps the focus in an empty field by giving the guard a test to ask: false, with a sheet raised,
 * holds the focus, and true lets it go.
 */
#include "ComNORVELV3MAVIK2ProductionPress_PluginNoEmptyFieldEditor.h"

#include "Bundle.h"
#include "EndEditingGuard.h"
#include "Placeholders.h"
#include "Presenter.h"
#include "RepresentedObject.h"

#include <QLineEdit>

ComNORVELV3MAVIK2ProductionPress_PluginNoEmptyFieldEditor::ComNORVELV3MAVIK2ProductionPress_PluginNoEmptyFieldEditor(
    QLineEdit *field)
    : QObject(field), field_(field)
{
    new EndEditingGuard(field_, [this] { return resignFirstResponder(); }, this);
}

bool ComNORVELV3MAVIK2ProductionPress_PluginNoEmptyFieldEditor::resignFirstResponder()
{
    // A field in an invisible window may be left empty, as there is no window on screen to carry
    // the sheet.
    if (!field_->window()->isVisible() || !field_->text().isEmpty())
        return true;
    AlertSpec alert;
    alert.message = missingTextMessage();
    Presenter::instance().beginAlertSheet(field_->window(), alert, nullptr);
    return false;
}

QString ComNORVELV3MAVIK2ProductionPress_PluginNoEmptyFieldEditor::missingTextMessage() const
{
    return Placeholders::fill(Bundle::mainBundle().localizedString(QStringLiteral("Enter the %@.")), u"@",
                              {representedTitle(field_)});
}
