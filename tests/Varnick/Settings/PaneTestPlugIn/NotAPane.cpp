// A Qt plug-in that is not a pane: its root object implements another interface.
#include <QObject>
#include <QtPlugin>

class SomethingElse {
public:
    virtual ~SomethingElse() = default;
    virtual int answer() = 0;
};
Q_DECLARE_INTERFACE(SomethingElse, "Varnick.Test.SomethingElse/1")

class NotAPane : public QObject, public SomethingElse {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Varnick.Test.SomethingElse/1")
    Q_INTERFACES(SomethingElse)
public:
    int answer() override { return 42; }
};

#include "NotAPane.moc"
