#pragma once

#include "PlatformExport.h"

#include <optional>

// The user at the other end of a connected local socket, as the kernel reports it.
class PLATFORM_EXPORT CommandChannelPeer {
public:
    static std::optional<unsigned> uidOf(int socketDescriptor);
};
