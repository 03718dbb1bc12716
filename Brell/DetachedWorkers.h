#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// Runs jobs on at most a given number of detached threads, in the order they were given. Nobody
// waits for them: quitting ends the process while a job may still run, so a job owns (shared)
// everything it touches and never touches its submitter after the submitter has gone. Any thread
// may submit.
class DetachedWorkers {
public:
    explicit DetachedWorkers(int maximumThreads);

    void submit(std::function<void()> job);

private:
    struct Queue {
        std::mutex mutex;
        std::deque<std::function<void()>> jobs;
        int running = 0;
        int maximum = 1;
    };
    static void work(const std::shared_ptr<Queue> &queue);

    std::shared_ptr<Queue> queue_;
};
