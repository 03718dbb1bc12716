#pragma once

#include <QString>

// Turns the colon-separated classic path of an applet's script back into a path: its first name
// is a mounted volume's (see VolumeName.h), the others the names below that volume's mount point
// ("/" inside a name stands for ":"). Volumes of the same name are tried in mount order; the
// first under which the path exists wins. Empty when none does.
class ClassicPathResolver {
public:
    static QString toPath(const QString &classicPath);
};
