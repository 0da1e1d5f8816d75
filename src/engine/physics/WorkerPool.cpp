/*
 * Runs a job by letting the caller and the workers draw part numbers from one shared counter. Run
 * publishes the job under the mutex, wakes the workers, takes parts itself, then waits until the
 * done count reaches the total. The mutex guards the job pointer, counters, round and first
 * failure, and is released while a part runs.
 */
#include "engine/physics/WorkerPool.h"

#include <algorithm>

namespace Engine {

WorkerPool::WorkerPool(int count) : threads(std::max(1, count)) {}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& t : workers)
        t.join();
}

int WorkerPool::DefaultThreads() {
    const int hardware = static_cast<int>(std::thread::hardware_concurrency());
    // Eight hardware threads give 7, clamped to 4; an unknown count reported as 0 gives -1,
    // clamped to 1.
    return std::clamp(hardware - 1, 1, 4);
}

void WorkerPool::Start() {
    workers.reserve(static_cast<size_t>(threads - 1));
    for (int i = 1; i < threads; ++i)
        workers.emplace_back([this] { WorkerLoop(); });
}

void WorkerPool::Run(int count, const std::function<void(int)>& work) {
    if (count <= 0) return;
    if (threads == 1 || count == 1) {
        for (int part = 0; part < count; ++part)
            work(part);
        return;
    }
    if (workers.empty()) Start();
    {
        std::lock_guard<std::mutex> lock(mutex);
        job = &work;
        parts = count;
        nextPart = partsDone = 0;
        failure = nullptr;
        ++round;
    }
    wake.notify_all();
    TakeParts();
    std::unique_lock<std::mutex> lock(mutex);
    finished.wait(lock, [&] { return partsDone == parts; });
    // Clearing the pointer keeps a worker that wakes late from touching the caller's function
    // after Run returns.
    job = nullptr;
    if (failure) std::rethrow_exception(failure);
}

// Takes parts of the current job until none is left.
void WorkerPool::TakeParts() {
    std::unique_lock<std::mutex> lock(mutex);
    while (job && nextPart < parts) {
        const int part = nextPart++;
        const std::function<void(int)>& work = *job;
        lock.unlock();
        std::exception_ptr thrown;
        try {
            work(part);
        } catch (...) {
            thrown = std::current_exception();
        }
        lock.lock();
        // Only the first exception is kept; a part that threw still counts as done, or Run would
        // wait forever.
        if (thrown && !failure) failure = thrown;
        if (++partsDone == parts) finished.notify_one();
    }
}

void WorkerPool::WorkerLoop() {
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [&] { return stopping || (round != seen && job); });
            if (stopping) return;
            seen = round;
        }
        TakeParts();
    }
}

} // namespace Engine
