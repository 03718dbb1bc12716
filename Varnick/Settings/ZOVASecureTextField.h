#pragma once

#include "VarnickSettingsExport.h"

#include "ZOVATextFieldBase.h"

// The masked twin of ZOVATextField: in text mode every edit is accepted; in numeric mode the
// format is checked without the maximum, without the leading-zero rule and always with a decimal
// point.
class VARNICK_SETTINGS_EXPORT ZOVASecureTextField : public ZOVATextFieldBase {
    Q_OBJECT

public:
    explicit ZOVASecureTextField(QWidget *parent = nullptr);

    bool shouldChangeText(const QString &proposed) const override;

protected:
    bool usesDecimalComma() const override { return false; }
    bool refusesLeadingZero() const override { return false; }
    bool usesPageNumberCharacters(unsigned code) const override { return code == 9; }
    void clampAndReformat() override { validateTextField(); }
};
