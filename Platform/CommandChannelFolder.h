#pragma once

#include "PlatformExport.h"
#include "Result.h"

#include <QString>

// Where the per-user command channels live: a folder that only the user can enter. Any other
// user could otherwise place a socket there and receive the documents, destinations and print
// options that a second start forwards, or send commands to the running instance.
class PLATFORM_EXPORT CommandChannelFolder {
public:
    // Names another folder (tests run their instances side by side, each with its own).
    static constexpr const char *overrideVariable = "VARNICK_CHANNEL_DIR";

    // The channel folder, created with mode 0700 when missing: $VARNICK_CHANNEL_DIR when set, else
    // "varnick" in $XDG_RUNTIME_DIR, else "/tmp/varnick-UID". Refused, with the reason, when the
    // folder is a link, not a folder, owned by another user, or open to others.
    static Result<QString> privateFolder();
    // The same checks on a folder that exists.
    static Result<void> checkPrivate(const QString &folder);
    // The socket of the channel of that name in the private folder.
    static Result<QString> socketPath(const QString &channelName);
};
