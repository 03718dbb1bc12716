// The plug-in of the notification tests: it reaches the host's notification centre only through
// its own copy of NotifyUnit, compiled into it.
#include "NotifyTestPlugInInterface.h"

#include "NotifyUnit.h"

#include <QObject>

class NotifyTestPlugIn : public QObject, public NotifyTestPlugInInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID NotifyTestPlugInInterface_iid)
    Q_INTERFACES(NotifyTestPlugInInterface)

public:
    ~NotifyTestPlugIn() override { NotifyUnit::removeObserver(this); }

    void observe(const QString &name, const QString &userInfoKey) override
    {
        NotifyUnit::addObserver(this, [this, userInfoKey](const Notification &n) {
            received_ << n.name + ':' + n.userInfo.value(userInfoKey).toString();
        }, name);
    }
    void stopObserving() override { NotifyUnit::removeObserver(this); }
    QStringList received() const override { return received_; }
    void post(const QString &name, const PlistDictionary &userInfo) override
    {
        NotifyUnit::postNotificationName(name, userInfo);
    }

private:
    QStringList received_;
};

#include "NotifyTestPlugIn.moc"
