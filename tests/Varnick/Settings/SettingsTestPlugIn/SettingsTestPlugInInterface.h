#pragma once

#include "PlistValue.h"

#include <QString>
#include <QtPlugin>

class QWidget;

// What the settings-library tests ask of their plug-in, which links the shared settings library
// as a pane plug-in does and is loaded into the test process with QPluginLoader.
class SettingsTestPlugInInterface {
public:
    virtual ~SettingsTestPlugInInterface() = default;
    // A number field as a pane's interface file places it (its defaults and the "VALIDATE"
    // observer set up by the plug-in), limited to 0 .. MAX.
    virtual QWidget *makeNumberField(QWidget *parent, double max) = 0;
    // The class-wide print option as the plug-in's code sees it and sets it.
    virtual QString sharedOption(const QString &keyword) const = 0;
    virtual void setSharedOptions(const PlistDictionary &options) = 0;
};

#define SettingsTestPlugInInterface_iid "Varnick.Tests.SettingsTestPlugInInterface/1"
Q_DECLARE_INTERFACE(SettingsTestPlugInInterface, SettingsTestPlugInInterface_iid)
