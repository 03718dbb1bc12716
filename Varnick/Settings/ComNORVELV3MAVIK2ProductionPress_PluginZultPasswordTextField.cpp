#include "ComNORVELV3MAVIK2ProductionPress_PluginZultPasswordTextField.h"

ComNORVELV3MAVIK2ProductionPress_PluginZultPasswordTextField::ComNORVELV3MAVIK2ProductionPress_PluginZultPasswordTextField(
    QWidget *parent)
    : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
}
