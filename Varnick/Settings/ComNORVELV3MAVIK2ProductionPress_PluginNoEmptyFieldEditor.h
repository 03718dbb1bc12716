#pragma once

#include "VarnickSettingsExport.h"

#include <QObject>
#include <QString>

class QLineEdit;

// The editing companion of a required text field: while the field's window is visible, the
// focus cannot leave the field while it is empty, and a sheet on the window says what is
// missing ("Enter the %@." with the field's title). A text of blanks is not empty. The field is
// its delegate and owns it. Main thread only.
class VARNICK_SETTINGS_EXPORT ComNORVELV3MAVIK2ProductionPress_PluginNoEmptyFieldEditor : public QObject {
    Q_OBJECT
public:
    explicit ComNORVELV3MAVIK2ProductionPress_PluginNoEmptyFieldEditor(QLineEdit *field);

    // Whether the focus may leave the field now; when not, the sheet is shown.
    bool resignFirstResponder();
    QLineEdit *delegate() const { return field_; }

protected:
    // The sheet's text.
    virtual QString missingTextMessage() const;

private:
    QLineEdit *field_;
};
