/*
 * Gives a line edit its no-empty editor, created as the field's child and deleted with it.
 */
#include "ComNORVELV3MAVIK2ProductionPress_PluginNoEmptyTextField.h"

ComNORVELV3MAVIK2ProductionPress_PluginNoEmptyTextField::ComNORVELV3MAVIK2ProductionPress_PluginNoEmptyTextField(QWidget *parent)
    : QLineEdit(parent), fieldEditor_(new ComNORVELV3MAVIK2ProductionPress_PluginNoEmptyFieldEditor(this))
{
}
