#pragma once

#include "PlistValue.h"

#include <QString>

// One posted notification. The object is the sender's identity only (compared, never used);
// nullptr stands for "no object".
struct Notification {
    QString name;
    const void *object = nullptr;
    PlistDictionary userInfo;
};
