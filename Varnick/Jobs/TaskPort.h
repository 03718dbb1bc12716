#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <mutex>

// One direction of the conversation between a job's controller and its task: a message posted
// here runs later on the thread of the receiving object, in the order the messages were posted,
// and the sender never waits for it. Any thread may post. A message posted while the port is
// closed, or still undelivered when the receiver is destroyed, is dropped with its arguments.
//
// The receiver's thread opens the port and closes it before the receiver is destroyed.
template <typename Receiver>
class TaskPort {
public:
    void open(Receiver *receiver)
    {
        std::lock_guard lock(mutex_);
        receiver_ = receiver;
    }

    void close()
    {
        std::lock_guard lock(mutex_);
        receiver_ = nullptr;
    }

    bool isOpen() const
    {
        std::lock_guard lock(mutex_);
        return receiver_ != nullptr;
    }

    // Runs the call on the receiver at once, on the calling thread, unless the port is closed;
    // the receiver cannot go meanwhile. Only for the receiver's operations that are safe from
    // any thread. Answers NO when the port is closed.
    bool callNow(const std::function<void(Receiver &)> &call) const
    {
        std::lock_guard lock(mutex_);
        if (!receiver_)
            return false;
        call(*receiver_);
        return true;
    }

    // Answers NO when the port is closed and the message was dropped.
    bool post(std::function<void(Receiver &)> message) const
    {
        std::lock_guard lock(mutex_);
        if (!receiver_)
            return false;
        Receiver *receiver = receiver_;
        // The receiver is the context object: Qt runs the message on its thread, and drops it
        // when the receiver is destroyed first, so the pointer is never used after that.
        QMetaObject::invokeMethod(
            receiver, [receiver, message = std::move(message)] { message(*receiver); },
            Qt::QueuedConnection);
        return true;
    }

private:
    mutable std::mutex mutex_;
    Receiver *receiver_ = nullptr;
};
