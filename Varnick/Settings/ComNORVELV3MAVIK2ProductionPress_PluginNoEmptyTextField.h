#pragma once

#include "ComNORVELV3MAVIK2ProductionPress_PluginNoEmptyFieldEditor.h"
#include "VarnickSettingsExport.h"

#include <QLineEdit>

// A text field that may not be left empty while its window is visible (see its field editor).
// Interface files (panes of the host and of plug-ins) place it by promoting a QLineEdit to this
// class with this header. Main thread only.
class VARNICK_SETTINGS_EXPORT ComNORVELV3MAVIK2ProductionPress_PluginNoEmptyTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit ComNORVELV3MAVIK2ProductionPress_PluginNoEmptyTextField(QWidget *parent = nullptr);

    // Owned by the field.
    ComNORVELV3MAVIK2ProductionPress_PluginNoEmptyFieldEditor *fieldEditor() const { return fieldEditor_; }

private:
    ComNORVELV3MAVIK2ProductionPress_PluginNoEmptyFieldEditor *fieldEditor_;
};
