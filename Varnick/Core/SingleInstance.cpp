/*
 * Decides, under a lock file beside the socket, whether this start hands its request over or
 * becomes the listener. `forward` has to run first: it sets the socket path and takes the lock
 * that `listen` requires and releases.
 */
#include "SingleInstance.h"

#include "CommandChannelFolder.h"
#include "CommandChannelServer.h"

namespace {
// A start that waits longer than this for another one to finish deciding goes on without it.
constexpr int lockTimeoutMs = 20000;
}

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance() = default;

CommandChannelClient::Outcome SingleInstance::forward(const std::function<PlistDictionary()> &makeMessage)
{
    using Kind = CommandChannelClient::Outcome::Kind;
    const Result<QString> socketPath = CommandChannelFolder::socketPath(channelName_);
    if (!socketPath) {
        channelProblem_ = socketPath.error();
        return {Kind::NoListener, socketPath.error()};
    }
    socketPath_ = socketPath.value();
    lock_ = std::make_unique<QLockFile>(socketPath_ + QStringLiteral(".lock"));
    // On timeout `lock_` exists but is not held, so a later `listen` fails instead of competing
    // with the other start.
    if (!lock_->tryLock(lockTimeoutMs))
        return {Kind::Refused, QStringLiteral("another start of the program holds %1").arg(lock_->fileName())};
    return CommandChannelClient::send(socketPath_, makeMessage);
}

Result<void> SingleInstance::listen(CommandChannelServer &server)
{
    if (socketPath_.isEmpty() || !lock_ || !lock_->isLocked())
        return Result<void>::failure(channelProblem_.isEmpty()
                                         ? QStringLiteral("no command channel for %1").arg(channelName_)
                                         : QStringLiteral("no command channel for %1: %2").arg(channelName_, channelProblem_));
    const Result<void> listening = server.listen(socketPath_);
    // Released even when listening failed, so that waiting starts can go on.
    lock_->unlock();
    return listening;
}
