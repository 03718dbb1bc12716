#pragma once

#include "VarnickSettingsExport.h"

#include "ZOVATextFieldBase.h"

// The entry field of the settings controls: numbers (with sign, decimals, range and digit limit
// checked while typing, clamped and reformatted when editing ends), page-number lists and texts.
// Spanish, German, Italian and French users see and type numbers with a decimal comma; the
// settings still read them with a decimal point.
//
// A field made in code starts in text mode with all limits 0 (the option control view configures
// it); one placed in an interface file gets its defaults from awakeFromNib().
class VARNICK_SETTINGS_EXPORT ZOVATextField : public ZOVATextFieldBase {
    Q_OBJECT

public:
    explicit ZOVATextField(QWidget *parent = nullptr);

    bool shouldChangeText(const QString &proposed) const override;
    void setDoubleValueforNumber(double value);
    // The clamp under the decimal comma: the text read with "," as "." when that reads further
    // than the platform's reading, clamped, shown in the display format with a decimal comma.
    void validateTextFieldforNumber();
    bool isEurope() const;
    bool isTextFormatForPageNum(const QString &text) const;

protected:
    bool usesDecimalComma() const override { return isEurope(); }
    bool refusesLeadingZero() const override { return true; }
    bool usesPageNumberCharacters(unsigned code) const override { return code == 9 || code == 11; }
    void clampAndReformat() override;
};
