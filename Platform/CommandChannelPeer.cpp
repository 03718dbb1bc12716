/*
 * Asks the kernel through SO_PEERCRED for the peer's user id, and answers nothing for a negative
 * descriptor or a failed call.
 */
#include "CommandChannelPeer.h"

#include <sys/socket.h>

std::optional<unsigned> CommandChannelPeer::uidOf(int socketDescriptor)
{
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (socketDescriptor < 0
        || getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0
        || length != sizeof credentials)
        return std::nullopt;
    return unsigned(credentials.uid);
}
