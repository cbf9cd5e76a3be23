// Work spread over the machine's processor cores.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace tk {

// Calls work(0) .. work(count - 1), each exactly once, on up to as many threads as the machine
// has cores, the calling thread among them, and returns when all are done. The calls take
// their items in order of number, so put the longest first. Where no thread can be started
// the calling thread does it all. `maxThreads`, when not 0, bounds the threads (work that holds
// much memory while it runs).
void RunInParallel(std::size_t count, const std::function<void(std::size_t)>& work,
                   std::size_t maxThreads = 0);

// One piece of work started on a thread of its own while the caller goes on, finished by the
// time Wait returns (or the object is let go). Where no thread can be started, or on a machine
// of one core, Wait does the work on the caller's thread.
class BackgroundWork {
public:
    explicit BackgroundWork(std::function<void()> work);
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;
    void Wait();

private:
    static void* Run(void* self);
    std::function<void()> work_;
    pthread_t thread_{};
    bool started_ = false;
    bool done_ = false;
};

}  // namespace tk
