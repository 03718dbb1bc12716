// One user change in a settings window of 500 registered option controls carrying 2,000 rules of
// every kind, which cascades through 20 keywords (a chain of cooperation rules; each keyword of
// the chain also walks its conflict and unrestorable tables), against the same 20 posts through
// the notification centre with no rules, where 500 observers stand in for the engine's.
//
// Usage: RuleEngineBench [iterations]. The pane's UI definitions are written into a temporary
// bundle. The last line gives the medians, their ratio and the peak memory; the goal for the rule
// change is below 2 ms.
#include "ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI.h"
#include "UiDefinition.h"
#include "ZOVAMgr.h"

#include "BenchProcess.h"
#include "BenchReporting.h"
#include "Bundle.h"
#include "NotificationNames.h"
#include "NotifyUnit.h"
#include "PropertyList.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int controlCount = 500;
constexpr int chainLength = 20;
using ZOVAUI = ComNORVELV3MAVIK2ProductionPress_PluginZOVAUI;

QString keywordAt(int i) { return QStringLiteral("K%1").arg(i % controlCount, 3, 10, QLatin1Char('0')); }

// A keyword outside the chain, so that the rules of the other controls never join the cascade.
QString otherKeyword(int i) { return keywordAt(chainLength + (i % (controlCount - chainLength))); }

PlistDictionary targets(const QString &keyword, PlistValue value) { return PlistDictionary{{keyword, std::move(value)}}; }

// Four rules per control: the chain's controls pass their value on (two cooperation rules; the
// last one has two rules for another value instead) and walk a conflict and an unrestorable table
// that do not match; the others carry one condition,
// logical-sum, hide and cooperation rule each.
PlistDictionary entryAt(int i, int &rules)
{
    PlistArray choices;
    for (const char *c : {"a", "b", "c"})
        choices.push_back(PlistDictionary{{"choice", c}, {"text", QString::fromLatin1(c).toUpper()}});
    PlistDictionary entry{{"mainKeyword", keywordAt(i)}, {"control_type", "PopupButton"}, {"text", keywordAt(i)},
                          {"choices", choices}, {"default", "a"}};
    if (i < chainLength) {
        if (i + 1 < chainLength) {
            entry.set("cooperation", PlistDictionary{{"a", targets(keywordAt(i + 1), "a")}, {"b", targets(keywordAt(i + 1), "b")}});
            rules += 2;
        } else {
            // The end of the chain: rules for a value the change never gives.
            entry.set("condition", PlistDictionary{{"c", targets(otherKeyword(i + 5), true)}});
            entry.set("logical_sum_condition", PlistDictionary{{"c", targets(otherKeyword(i + 6), true)}});
            rules += 2;
        }
        entry.set("conflict", PlistDictionary{{"__ALL__", targets(otherKeyword(i + 300), PlistDictionary{{"c", PlistDictionary{{"restore", "a"}}}})}});
        entry.set("unrestorable_conflict", PlistDictionary{{"__LESS__:1", targets(otherKeyword(i + 301), PlistDictionary{{"c", PlistDictionary{}}})}});
        rules += 2;
        return entry;
    }
    entry.set("condition", PlistDictionary{{"b", targets(otherKeyword(i + 7), true)}});
    entry.set("logical_sum_condition", PlistDictionary{{"b", targets(otherKeyword(i + 11), true)}});
    entry.set("hide", PlistDictionary{{"c", targets(otherKeyword(i + 13), true)}});
    entry.set("cooperation", PlistDictionary{{"c", targets(otherKeyword(i + 17), "b")}});
    rules += 4;
    return entry;
}

template <typename F>
double millisecondsOf(F &&work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchProcess::registerScratchDefaults();
    const int iterations = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 201;

    QTemporaryDir folder;
    const QString bundlePath = folder.filePath(QStringLiteral("Pane.bundle"));
    QDir().mkpath(bundlePath + QStringLiteral("/Contents/Resources"));
    PlistDictionary definitions;
    int rules = 0;
    for (int i = 0; i < controlCount; ++i)
        definitions.set(keywordAt(i), entryAt(i, rules));
    if (!folder.isValid() || !PropertyList::writeFile(bundlePath + QStringLiteral("/Contents/Resources/UI.plist"), definitions)) {
        std::fprintf(stderr, "##### cannot write the UI definitions into %s\n", qPrintable(folder.path()));
        return 1;
    }
    Bundle pane(bundlePath);
    const Result<UiDefinition> read = UiDefinition::forBundle(pane);
    if (!read)
        return 1;
    std::vector<std::unique_ptr<ZOVAUI>> controls;
    for (const QString &name : read->names()) {
        auto control = std::make_unique<ZOVAUI>();
        control->resize(400, 40);
        control->setControlDictionary(read->entry(name, &pane)->dictionary(), &pane);
        control->updateControl();
        controls.push_back(std::move(control));
    }

    // The rule change: the user toggles the first keyword of the chain between "a" and "b".
    std::vector<double> ruleChange;
    int finished = 0;
    {
        ZOVAMgr engine;
        engine.setNetworkDataQuery([] { return true; });
        for (const auto &control : controls)
            engine.addControl(control.get());
        for (const auto &control : controls)
            NotifyUnit::postNotificationName(control->mainKeyword());
        QObject counter;
        for (int i = 0; i < chainLength; ++i)
            NotifyUnit::addObserver(&counter, [&finished](const Notification &) { ++finished; },
                                    NotificationNames::valueChangeFinished(keywordAt(i)));
        QComboBox *first = controls.front()->popUpButton();
        for (int i = 0; i < iterations; ++i) {
            finished = 0;
            first->setCurrentIndex(i % 2 == 0 ? 1 : 0);
            ruleChange.push_back(millisecondsOf([&] { controls.front()->popupButtonAction(); }));
            if (finished != chainLength) {
                std::fprintf(stderr, "##### the change cascaded through %d keywords, not %d\n", finished, chainLength);
                return 1;
            }
        }
    }

    // The same 20 posts with no rules.
    std::vector<double> plainPosts;
    {
        QObject observers;
        for (const auto &control : controls)
            NotifyUnit::addObserver(&observers, [](const Notification &) {}, control->mainKeyword());
        for (int i = 0; i < iterations; ++i) {
            plainPosts.push_back(millisecondsOf([] {
                for (int k = 0; k < chainLength; ++k)
                    NotifyUnit::postNotificationName(keywordAt(k));
            }));
        }
    }

    const double t = BenchFigures::median(ruleChange);
    const double p = BenchFigures::median(plainPosts);
    std::printf("%d controls, %d rules, %d keywords per change, %d iterations\n", controlCount, rules, chainLength, iterations);
    std::printf("rule change: %.3f ms, plain posts: %.3f ms, ratio: %.1f, peak memory: %.1f MiB\n", t, p, t / p, BenchFigures::peakMiB());
    return 0;
}
