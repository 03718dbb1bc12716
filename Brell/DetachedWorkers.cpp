/*
 * Queues jobs and starts a detached thread for a submission while fewer than the maximum run; each
 * thread drains the shared queue, then ends.
 */
#include "DetachedWorkers.h"

#include <algorithm>
#include <thread>

DetachedWorkers::DetachedWorkers(int maximumThreads) : queue_(std::make_shared<Queue>())
{
    queue_->maximum = std::max(maximumThreads, 1);
}

void DetachedWorkers::submit(std::function<void()> job)
{
    std::lock_guard lock(queue_->mutex);
    queue_->jobs.push_back(std::move(job));
    if (queue_->running >= queue_->maximum)
        return;
    ++queue_->running;
    // The thread's own shared pointer keeps the queue alive after the DetachedWorkers object is
    // gone.
    std::thread([queue = queue_] { work(queue); }).detach();
}

void DetachedWorkers::work(const std::shared_ptr<Queue> &queue)
{
    for (;;) {
        std::function<void()> job;
        {
            std::lock_guard lock(queue->mutex);
            // Testing and decrementing under one lock means a job submitted meanwhile is never
            // stranded.
            if (queue->jobs.empty()) {
                --queue->running;
                return;
            }
            job = std::move(queue->jobs.front());
            queue->jobs.pop_front();
        }
        job();
    }
}
