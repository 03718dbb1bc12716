#pragma once

#include <QStringList>

// Where the profile files live (`AppPreference`).
class ProfileFolderProvider {
public:
    virtual ~ProfileFolderProvider() = default;
    // The profile folder list (one folder); missing folders are created when asked.
    virtual QStringList profileFolderPathArray(bool create) = 0;
};
