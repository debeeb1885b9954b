#include "BatchScheduler.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace tovrin::batchengine {

namespace {

// The result of a task that threw; called inside the handler. The file converter
// reports its own failures, so a real run gets here only when even that failed,
// most likely for want of memory: the message falls back to one that needs none.
BatchResult TaskFailed(size_t index) {
    BatchResult r;
    r.index = index;
    try {
        try {
            throw;
        } catch (const std::bad_alloc&) {
            r.error = "Out of memory.";
        } catch (const std::exception& e) {
            r.error = e.what();
        } catch (...) {
            r.error = "unexpected error";
        }
    } catch (...) {
        r.error = "Out of memory.";
    }
    return r;
}

class Run {
public:
    Run(size_t count, const MakeWorkerFn& makeWorker, const BatchCallbacks& callbacks,
        const BatchOptions& options)
        : count_(count), makeWorker_(makeWorker), callbacks_(callbacks), options_(options),
          slots_(count) {}

    BatchSummary Go();

private:
    bool StopRequested() const { return (options_.stop && options_.stop->load()) || abort_.load(); }
    // Hands out the next file, or nothing once the list is done or a stop is seen.
    std::optional<size_t> Take();
    void Work();
    void RunInline();
    void Tally(const BatchResult& r);
    void Progress(size_t done);

    const size_t count_;
    const MakeWorkerFn& makeWorker_;
    const BatchCallbacks& callbacks_;
    const BatchOptions& options_;
    BatchSummary summary_;

    std::atomic<size_t> next_{0};
    std::atomic<bool> abort_{false};  // a callback threw

    // Shared between the workers and the thread that called RunBatch.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<BatchResult>> slots_;  // finished, not yet delivered
    size_t finished_ = 0;
    unsigned running_ = 0;
};

std::optional<size_t> Run::Take() {
    if (StopRequested()) return std::nullopt;
    const size_t i = next_.fetch_add(1);
    if (i >= count_) return std::nullopt;
    return i;
}

void Run::Work() {
    WorkerFn task;
    try {
        task = makeWorker_();
    } catch (...) {
        // Without its tools this worker takes no file; the others go on, and
        // files nobody could take are reported as not started.
    }
    while (task) {
        const auto i = Take();
        if (!i) break;
        std::optional<BatchResult> r;
        try {
            r = task(*i);
        } catch (...) {
            r = TaskFailed(*i);
        }
        r->index = *i;
        {
            std::lock_guard lock(mutex_);
            slots_[*i] = std::move(r);
            ++finished_;
        }
        changed_.notify_one();
    }
    {
        std::lock_guard lock(mutex_);
        --running_;
    }
    changed_.notify_one();
}

void Run::Tally(const BatchResult& r) {
    ++(r.ok ? summary_.converted : summary_.failed);
}

void Run::Progress(size_t done) {
    if (callbacks_.onProgress) callbacks_.onProgress(done, count_);
}

// No thread could be started: the files are converted here, one by one.
void Run::RunInline() {
    const WorkerFn task = makeWorker_();
    while (const auto i = Take()) {
        BatchResult r;
        try {
            r = task(*i);
        } catch (...) {
            r = TaskFailed(*i);
        }
        r.index = *i;
        Tally(r);
        Progress(*i + 1);
        if (callbacks_.onResult) callbacks_.onResult(r);
    }
}

BatchSummary Run::Go() {
    const size_t n = count_;
    const unsigned want = EffectiveWorkers(options_.workers, n);
    std::vector<std::thread> threads;
    // Whatever leaves this function, the workers are stopped and waited for first
    // (declared before the lock below, so it runs after the lock is released).
    struct Joiner {
        std::vector<std::thread>& threads;
        std::atomic<bool>& abort;
        ~Joiner() {
            abort = true;
            for (std::thread& t : threads)
                if (t.joinable()) t.join();
        }
    } joiner{threads, abort_};
    for (unsigned k = 0; k < want; ++k) {
        {
            std::lock_guard lock(mutex_);
            ++running_;
        }
        try {
            threads.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            std::lock_guard lock(mutex_);
            --running_;
            break;  // go on with the workers there are
        }
    }
    if (threads.empty()) {
        if (n > 0) RunInline();
    } else {
        std::exception_ptr failure;
        size_t delivered = 0, reported = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] {
                return finished_ > reported || (delivered < n && slots_[delivered]) ||
                       running_ == 0;
            });
            const size_t done = finished_;
            const bool over = running_ == 0;
            std::vector<BatchResult> ready;
            for (; delivered < n && slots_[delivered]; ++delivered) {
                ready.push_back(std::move(*slots_[delivered]));
                slots_[delivered].reset();
            }
            // The callbacks run without the lock, so the workers go on meanwhile.
            lock.unlock();
            for (const BatchResult& r : ready) Tally(r);
            if (!failure) {
                try {
                    while (reported < done) Progress(++reported);
                    if (callbacks_.onResult)
                        for (const BatchResult& r : ready) callbacks_.onResult(r);
                } catch (...) {
                    failure = std::current_exception();
                    abort_ = true;
                }
            }
            reported = std::max(reported, done);
            if (over) break;
            lock.lock();
        }
        for (std::thread& t : threads) t.join();
        if (failure) std::rethrow_exception(failure);
    }
    summary_.notStarted = n - std::min(n, next_.load());
    return summary_;
}

}  // namespace

unsigned EffectiveWorkers(unsigned requested, size_t files) {
    if (files == 0) return 0;
    unsigned n = requested ? requested : std::thread::hardware_concurrency();
    n = std::clamp(n, 1u, kMaxWorkers);
    return unsigned(std::min<size_t>(n, files));
}

BatchSummary RunScheduled(size_t count, const MakeWorkerFn& makeWorker,
                          const BatchCallbacks& callbacks, const BatchOptions& options) {
    return Run(count, makeWorker, callbacks, options).Go();
}

}  // namespace tovrin::batchengine
