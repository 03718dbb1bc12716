#pragma once

#include <QStringList>

// The open panel of the Choose Files command of both applications: files only, several at once,
// starting in the user's home folder.
class DocumentOpenPanel {
public:
    // The chosen paths; empty when the user cancelled.
    static QStringList run();
};
