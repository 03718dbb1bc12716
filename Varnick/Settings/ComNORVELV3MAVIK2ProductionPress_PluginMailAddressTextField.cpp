/*
 * Gives a line edit its mail-address editor, created as the field's child and deleted with it.
 */
#include "ComNORVELV3MAVIK2ProductionPress_PluginMailAddressTextField.h"

ComNORVELV3MAVIK2ProductionPress_PluginMailAddressTextField::ComNORVELV3MAVIK2ProductionPress_PluginMailAddressTextField(QWidget *parent)
    : QLineEdit(parent), fieldEditor_(new ComNORVELV3MAVIK2ProductionPress_PluginMailAddressFieldEditor(this))
{
}
