#pragma once

#include "PlistValue.h"

#include <QString>
#include <QStringList>
#include <QtPlugin>

// What the notification tests ask of their plug-in, which carries its own copy of NotifyUnit
// (as a pane plug-in does) and is loaded into the test process with QPluginLoader.
class NotifyTestPlugInInterface {
public:
    virtual ~NotifyTestPlugInInterface() = default;
    // Observes the name through the plug-in's NotifyUnit; each post it receives is recorded as
    // "name:value of userInfo key":
    virtual void observe(const QString &name, const QString &userInfoKey) = 0;
    virtual void stopObserving() = 0;
    virtual QStringList received() const = 0;
    // Posts through the plug-in's NotifyUnit.
    virtual void post(const QString &name, const PlistDictionary &userInfo) = 0;
};

#define NotifyTestPlugInInterface_iid "Varnick.Tests.NotifyTestPlugInInterface/1"
Q_DECLARE_INTERFACE(NotifyTestPlugInInterface, NotifyTestPlugInInterface_iid)
