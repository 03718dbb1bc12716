/*
 * Masks what is typed and, in numeric mode, filters edits through isNumFormat() alone.
 */
#include "ZOVASecureTextField.h"

ZOVASecureTextField::ZOVASecureTextField(QWidget *parent) : ZOVATextFieldBase(parent)
{
    setEchoMode(QLineEdit::Password);
}

bool ZOVASecureTextField::shouldChangeText(const QString &proposed) const
{
    return !isNumeric() || isNumFormat(proposed);
}
