#pragma once

#include <QString>
#include <QTemporaryDir>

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
};
