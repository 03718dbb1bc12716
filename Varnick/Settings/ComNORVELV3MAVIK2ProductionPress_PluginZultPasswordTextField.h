#pragma once

#include "VarnickSettingsExport.h"

#include <QLineEdit>

// The plain secure text field of the settings panes: a line edit that shows no characters of
// its text (and so offers no copying of it). It exists so that interface files can name it, by
// promoting a QLineEdit to this class with this header.
class VARNICK_SETTINGS_EXPORT ComNORVELV3MAVIK2ProductionPress_PluginZultPasswordTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit ComNORVELV3MAVIK2ProductionPress_PluginZultPasswordTextField(QWidget *parent = nullptr);
};
