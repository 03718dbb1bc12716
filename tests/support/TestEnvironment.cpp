#include "TestEnvironment.h"

#include "ScriptedPresenter.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}
ScriptedPresenter *installedPresenter = nullptr;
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
