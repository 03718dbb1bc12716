#pragma once

#include <QString>
#include <QTemporaryDir>

#include <functional>

class ScriptedPresenter;

// What every test process shares: its own defaults folder (never the user's), the scripted
// presenter, and the build tree's bundles.
class TestEnvironment {
public:
    // The presenter installed for the whole test process; tests clear it in their set-up.
    static ScriptedPresenter &presenter();
    // A folder of the test process's own, removed when the process ends.
    static QString scratchFolder();
    // The build tree (for bundles and programs that the tests start).
    static QString buildDir();

    // Process-wide objects of a module above the platform, registered by the test process's main
    // after the platform's, as a program's start-up registers them: MAKE registers them and answers
    // what unregisters them, which runs before the application object goes. Called from a static
    // initializer of the module's test support.
    using MakeProcessObjects = std::function<std::function<void()>()>;
    static bool addProcessObjects(MakeProcessObjects make);
    static void makeProcessObjects();
    static void destroyProcessObjects();
};
