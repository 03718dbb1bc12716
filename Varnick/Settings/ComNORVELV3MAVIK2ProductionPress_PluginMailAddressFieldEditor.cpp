/*
 * Swaps in the mail field's own sheet text; the emptiness test is inherited unchanged.
 */
#include "ComNORVELV3MAVIK2ProductionPress_PluginMailAddressFieldEditor.h"

#include "Bundle.h"

QString ComNORVELV3MAVIK2ProductionPress_PluginMailAddressFieldEditor::missingTextMessage() const
{
    return Bundle::mainBundle().localizedString(QStringLiteral("Enter a valid E-mail address."));
}
