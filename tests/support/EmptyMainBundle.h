#pragma once

#include "Bundle.h"

#include <QTemporaryDir>

// For as long as it lives, the main bundle is one without texts, so that every localized text
// is its key; the former main bundle comes back at the end. Header-only for every test folder.
class EmptyMainBundle {
public:
    EmptyMainBundle() : previous_(Bundle::mainBundle().bundlePath()) { Bundle::setMainBundle(dir_.path() + "/Empty.app"); }
    ~EmptyMainBundle() { Bundle::setMainBundle(previous_); }
    EmptyMainBundle(const EmptyMainBundle &) = delete;
    EmptyMainBundle &operator=(const EmptyMainBundle &) = delete;

private:
    QTemporaryDir dir_;
    QString previous_;
};
