#pragma once

#include "CommandChannelClient.h"
#include "PlistValue.h"
#include "Result.h"

#include <QLockFile>
#include <QString>

#include <memory>

class CommandChannelServer;

// One running Varnick per user and product: a start first tries to hand its request to the
// instance that already runs; when none answers, it becomes that instance and listens. The
// decision is taken under a lock in the channel folder, so two starts at the same moment never
// both become the instance, and a socket left by a crashed instance is taken over.
class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();
    // The channel: the program's bundle identifier.
    void setChannelName(const QString &channelName) { channelName_ = channelName; }

    // Sends the message to the running instance, made only when one listens. NoListener means
    // this start is the instance: the lock is then held until `listen` (or the end of this
    // object). A channel folder that cannot be used gives NoListener with the reason, and no
    // channel.
    CommandChannelClient::Outcome forward(const std::function<PlistDictionary()> &makeMessage);
    // Listens for the requests of later starts, then lets them in. Without a channel, the
    // failure says why (the folder's reason, when the folder was refused).
    Result<void> listen(CommandChannelServer &server);

private:
    QString channelName_;
    QString channelProblem_;
    QString socketPath_;
    std::unique_ptr<QLockFile> lock_;
};
