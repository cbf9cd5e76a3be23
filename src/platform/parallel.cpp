/*
 * Spreads numbered items over pthreads that draw from one shared atomic counter, the calling
 * thread drawing along with them. A single background job instead gets a thread of its own, or
 * runs inside Wait when none was started. A started thread is joined before the caller relies on
 * its work.
 */
#include "platform/parallel.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace tk {

namespace {

struct Shared {
    std::size_t count;
    const std::function<void(std::size_t)>* work;
    std::atomic<std::size_t> next{0};

    void Drain() {
        // Every thread overshoots once before stopping: with count 3 and two threads, next ends at
        // 5.
        for (std::size_t item = next++; item < count; item = next++) (*work)(item);
    }
};

void* Helper(void* shared) {
    static_cast<Shared*>(shared)->Drain();
    return nullptr;
}

}  // namespace

void RunInParallel(std::size_t count, const std::function<void(std::size_t)>& work, std::size_t maxThreads) {
    Shared shared{count, &work};
    std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    if (maxThreads > 0) cores = std::min(cores, maxThreads);
    // The caller counts as one thread, so 8 cores and 3 items make 2 helpers.
    std::vector<pthread_t> helpers;
    // Made with pthreads rather than std::thread: a thread that cannot be had is no error here.
    for (std::size_t i = 1; i < std::min(cores, count); ++i) {
        pthread_t thread;
        if (pthread_create(&thread, nullptr, Helper, &shared) != 0) break;
        helpers.push_back(thread);
    }
    shared.Drain();
    // The helpers use shared on this stack frame, so none may outlive the call.
    for (pthread_t thread : helpers) pthread_join(thread, nullptr);
}

BackgroundWork::BackgroundWork(std::function<void()> work) : work_(std::move(work)) {
    if (std::thread::hardware_concurrency() > 1) started_ = pthread_create(&thread_, nullptr, Run, this) == 0;
}

BackgroundWork::~BackgroundWork() {
    Wait();
}

void* BackgroundWork::Run(void* self) {
    static_cast<BackgroundWork*>(self)->work_();
    return nullptr;
}

void BackgroundWork::Wait() {
    // A later Wait, such as the destructor's, must not join or run the work again.
    if (done_) return;
    if (started_)
        pthread_join(thread_, nullptr);
    else
        work_();
    done_ = true;
}

}  // namespace tk
