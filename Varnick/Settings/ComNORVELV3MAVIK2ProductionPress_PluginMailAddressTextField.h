#pragma once

#include "ComNORVELV3MAVIK2ProductionPress_PluginMailAddressFieldEditor.h"
#include "VarnickSettingsExport.h"

#include <QLineEdit>

// A mail-address field that may not be left empty while its window is visible (see its field editor).
// Interface files (panes of the host and of plug-ins) place it by promoting a QLineEdit to this
// class with this header. Main thread only.
class VARNICK_SETTINGS_EXPORT ComNORVELV3MAVIK2ProductionPress_PluginMailAddressTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit ComNORVELV3MAVIK2ProductionPress_PluginMailAddressTextField(QWidget *parent = nullptr);

    // Owned by the field.
    ComNORVELV3MAVIK2ProductionPress_PluginMailAddressFieldEditor *fieldEditor() const { return fieldEditor_; }

private:
    ComNORVELV3MAVIK2ProductionPress_PluginMailAddressFieldEditor *fieldEditor_;
};
