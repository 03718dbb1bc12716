#pragma once

#include <mutex>
#include <vector>

// Ends blocking HTTP transfers from another thread. A transfer given this object watches it
// while it waits for the network: `interrupt` ends the transfers in progress, and those begun
// afterwards, until the transfer's own thread calls `clearInterrupt`; `close` ends every
// transfer, now and later, for good. A transfer ended this way answers nothing and sets no
// time-out flag (see KWHTTPRequest::wasAborted). The waits for a command-line tool's pipes
// (ToolProcess) are ended the same way.
//
// Thread-safe. The transfers' thread keeps the object alive while it uses it.
class HttpTransferAbort {
public:
    // Something waiting for the network that can be woken from any thread.
    class Waiter {
    public:
        virtual ~Waiter() = default;
        virtual void wake() = 0;
    };

    void interrupt();
    void clearInterrupt();
    void close();
    bool isRaised() const;

    // A transfer registers itself while it waits; `wake` is then called on every interrupt.
    void attach(Waiter *waiter);
    void detach(Waiter *waiter);

private:
    void wakeAll();

    mutable std::mutex mutex_;
    std::vector<Waiter *> waiters_;
    bool interrupted_ = false;
    bool closed_ = false;
};
