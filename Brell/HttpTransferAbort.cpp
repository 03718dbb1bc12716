/*
 * One mutex guards both flags and the waiter list, so raising a flag and waking the registered
 * waiters is a single step to other threads.
 */
#include "HttpTransferAbort.h"

#include <algorithm>

void HttpTransferAbort::interrupt()
{
    std::lock_guard lock(mutex_);
    interrupted_ = true;
    wakeAll();
}

void HttpTransferAbort::clearInterrupt()
{
    std::lock_guard lock(mutex_);
    interrupted_ = false;
}

void HttpTransferAbort::close()
{
    std::lock_guard lock(mutex_);
    closed_ = true;
    wakeAll();
}

bool HttpTransferAbort::isRaised() const
{
    std::lock_guard lock(mutex_);
    return interrupted_ || closed_;
}

void HttpTransferAbort::attach(Waiter *waiter)
{
    std::lock_guard lock(mutex_);
    waiters_.push_back(waiter);
}

void HttpTransferAbort::detach(Waiter *waiter)
{
    std::lock_guard lock(mutex_);
    waiters_.erase(std::remove(waiters_.begin(), waiters_.end(), waiter), waiters_.end());
}

// The caller holds mutex_, so detach cannot return during a wake, and wake must not call back into
// this object.
void HttpTransferAbort::wakeAll()
{
    for (Waiter *waiter : waiters_)
        waiter->wake();
}
