/*
 * Holds the state that one test process shares: the scratch folder, the presenter and the
 * process-wide objects of other modules. Makers are collected first and run later in the order
 * they were added; each leaves behind a function that undoes it.
 */
#include "TestEnvironment.h"

#include "ScriptedPresenter.h"

#include <QCoreApplication>
#include <QDir>

#include <vector>

namespace {
QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}
ScriptedPresenter *installedPresenter = nullptr;

// A function-local static exists from its first use, so static initializers in other source files
// can add makers whatever order they run in.
std::vector<TestEnvironment::MakeProcessObjects> &makers()
{
    static std::vector<TestEnvironment::MakeProcessObjects> list;
    return list;
}

std::vector<std::function<void()>> &destroyers()
{
    static std::vector<std::function<void()>> list;
    return list;
}
}

bool TestEnvironment::addProcessObjects(MakeProcessObjects make)
{
    makers().push_back(std::move(make));
    return true;
}

void TestEnvironment::makeProcessObjects()
{
    for (const MakeProcessObjects &make : makers())
        destroyers().push_back(make());
}

void TestEnvironment::destroyProcessObjects()
{
    // Newest first, so an object goes before those registered ahead of it. The list ends empty,
    // and a second call does nothing.
    while (!destroyers().empty()) {
        destroyers().back()();
        destroyers().pop_back();
    }
}

ScriptedPresenter &TestEnvironment::presenter()
{
    if (!installedPresenter) {
        auto presenter = std::make_unique<ScriptedPresenter>();
        installedPresenter = presenter.get();
        Presenter::install(std::move(presenter));
    }
    return *installedPresenter;
}

QString TestEnvironment::scratchFolder()
{
    return scratch().path();
}

QString TestEnvironment::buildDir()
{
    const QByteArray dir = qgetenv("VARNICK_BUILD_DIR");
    return dir.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(dir);
}
