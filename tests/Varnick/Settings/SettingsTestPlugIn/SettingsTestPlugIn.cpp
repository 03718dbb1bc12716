// The plug-in of the settings-library tests: it reaches the settings classes only through the
// shared library, as a pane plug-in does.
#include "SettingsTestPlugInInterface.h"

#include "SharedPrintOption.h"
#include "ZOVATextField.h"

#include <QObject>

class SettingsTestPlugIn : public QObject, public SettingsTestPlugInInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID SettingsTestPlugInInterface_iid)
    Q_INTERFACES(SettingsTestPlugInInterface)

public:
    QWidget *makeNumberField(QWidget *parent, double max) override
    {
        auto *field = new ZOVATextField(parent);
        field->awakeFromNib();
        field->setMin(0);
        field->setMax(max);
        return field;
    }
    QString sharedOption(const QString &keyword) const override
    {
        const PlistDictionary *options = SharedPrintOption::current();
        return options ? options->value(keyword).toString() : QString();
    }
    void setSharedOptions(const PlistDictionary &options) override { SharedPrintOption::set(options); }
};

#include "SettingsTestPlugIn.moc"
