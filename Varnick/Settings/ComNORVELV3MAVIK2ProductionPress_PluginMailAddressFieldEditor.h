#pragma once

#include "ComNORVELV3MAVIK2ProductionPress_PluginNoEmptyFieldEditor.h"

// The editing companion of a required mail-address field: as for any required field, but the
// sheet asks for "Enter a valid E-mail address.". Only emptiness is tested, not the address.
class VARNICK_SETTINGS_EXPORT ComNORVELV3MAVIK2ProductionPress_PluginMailAddressFieldEditor
    : public ComNORVELV3MAVIK2ProductionPress_PluginNoEmptyFieldEditor {
    Q_OBJECT
public:
    using ComNORVELV3MAVIK2ProductionPress_PluginNoEmptyFieldEditor::ComNORVELV3MAVIK2ProductionPress_PluginNoEmptyFieldEditor;

protected:
    QString missingTextMessage() const override;
};
