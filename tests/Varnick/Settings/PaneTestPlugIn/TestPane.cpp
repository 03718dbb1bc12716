// A pane plug-in for the pane manager's tests. What it does is read from its bundle's
// information property list ("TestPaneBehaviour"), so that one library serves as a good pane,
// a refusing one and failing ones: "refuse" answers NO to initializePanel, "throwInView" fails
// in panelView, "throwInWillShow" fails in willShow and writeAutomaticPapaerTraySelection;
// "throwOddInInit", "throwOddInWillShow" and "throwOddInControls" throw something that is not a
// std::exception from initializePanel, willShow and getListZOVAUI. Built with TEST_PANE_FACTORY_THROWS, the library's root
// object fails in its constructor. The view records what the host did, in dynamic properties
// the tests read.
#include "Bundle.h"
#include "PanePlugInCallbackProtocol.h"
#include "PanePlugInInterface.h"

#include <QObject>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <stdexcept>

namespace {

class TestPane final : public PanePlugInInterface {
public:
    explicit TestPane(QString role) : role_(std::move(role)) {}

    bool initializePanel(const Bundle *bundle, PanePlugInCallbackProtocol *callback) override
    {
        bundle_ = bundle;
        callback_ = callback;
        behaviour_ = bundle->objectForInfoDictionaryKey(QStringLiteral("TestPaneBehaviour")).toString();
        if (behaviour_ == QLatin1String("throwOddInInit"))
            throw 42;
        return behaviour_ != QLatin1String("refuse");
    }
    QWidget *panelView() override
    {
        if (behaviour_ == QLatin1String("throwInView"))
            throw std::runtime_error("no view today");
        if (!view_) {
            view_ = std::make_unique<QWidget>();
            view_->setProperty("role", role_);
            view_->setProperty("bundlePath", bundle_->bundlePath());
            view_->setProperty("roleFromHost", callback_->roleName(this));
        }
        bump("panelViewCalls");
        return view_.get();
    }
    QString panelName() override { return QStringLiteral("Pane ") + role_; }
    bool answersWillShow() const override { return true; }
    void willShow() override
    {
        if (behaviour_ == QLatin1String("throwInWillShow"))
            throw std::runtime_error("cannot show");
        if (behaviour_ == QLatin1String("throwOddInWillShow"))
            throw 7;
        bump("willShowCalls");
    }
    std::optional<QList<ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI *>> getListZOVAUI() override
    {
        if (behaviour_ == QLatin1String("throwOddInControls"))
            throw QStringLiteral("no controls");
        bump("controlListCalls");
        return std::nullopt;
    }
    void writeAutomaticPapaerTraySelection() override
    {
        if (behaviour_ == QLatin1String("throwInWillShow"))
            throw std::runtime_error("no trays");
        bump("trayCalls");
    }

private:
    // Counted from the start, shown on the view once it exists.
    void bump(const char *counter)
    {
        ++counts_[counter];
        publish();
    }
    void publish()
    {
        if (!view_)
            return;
        for (const auto &[counter, count] : counts_)
            view_->setProperty(counter.c_str(), count);
    }

    QString role_;
    QString behaviour_;
    const Bundle *bundle_ = nullptr;
    PanePlugInCallbackProtocol *callback_ = nullptr;
    std::unique_ptr<QWidget> view_;
    std::map<std::string, int> counts_;
};

} // namespace

class TestPaneFactory : public QObject, public PanePlugInFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PanePlugInFactory_iid)
    Q_INTERFACES(PanePlugInFactory)
public:
#ifdef TEST_PANE_FACTORY_THROWS
    TestPaneFactory() { throw std::string("no factory"); }
#endif
    std::unique_ptr<PanePlugInInterface> createPaneController(const QString &roleName) override
    {
        return std::make_unique<TestPane>(roleName);
    }
};

#include "TestPane.moc"
