#pragma once

// Which of the two applications this process is: the main application or the launcher. Both are
// built from the same sources; the classes they share read this value where the launcher behaves
// differently (its destination record, its preferences, its destination windows, its print
// order). One value per process, registered by each application's main through ProcessObjects
// before anything reads it, and readable on any thread (the HTTP commands ask for the server
// encoding on worker threads). Tests switch it through the same registration.
class ProcessVariant {
public:
    enum class Value { Application, Launcher };

    static Value current();
    static bool isLauncher() { return current() == Value::Launcher; }
    // Registers VALUE and answers the one it replaces.
    static Value install(Value value);
};
