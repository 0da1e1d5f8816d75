#pragma once
// A few threads that share out the parts of one job inside the collision step, the calling thread
// taking parts too. Parts write only their own output; the caller merges the outputs in part order, so
// what comes out is the same with any number of threads. The threads start at the first job that needs
// them and wait between jobs; the game's own code never runs on them.
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine {

class WorkerPool {
public:
    // `threads` counts the caller: 1 runs every part on the calling thread.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int Threads() const { return threads; }
    // Calls job(part) once for every part in [0, parts) and returns when all are done. An exception
    // thrown by a part is thrown again here once the others have finished.
    void Run(int parts, const std::function<void(int)>& job);

    // min(4, hardware threads - 1), at least 1: a core stays free for the rest of the machine.
    static int DefaultThreads();

private:
    void Start();
    void WorkerLoop();
    void TakeParts();

    const int threads;
    std::vector<std::thread> workers;
    std::mutex mutex;
    std::condition_variable wake, finished;
    const std::function<void(int)>* job = nullptr;
    int parts = 0, nextPart = 0, partsDone = 0;
    uint64_t round = 0; // counts the jobs, so that a worker takes each job once
    bool stopping = false;
    std::exception_ptr failure;
};

} // namespace Engine
