// The scheduler with stand-in tasks whose finishing order the test controls:
// delivery in list order, the callbacks' thread, stop between files, failures.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "BatchScheduler.h"

namespace tovrin::batchengine {
namespace {

// A flag one thread waits for and another raises.
class Gate {
public:
    void Open() {
        {
            std::lock_guard lock(m_);
            open_ = true;
        }
        cv_.notify_all();
    }
    void Wait() {
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return open_; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

BatchResult Ok(size_t) {
    BatchResult r;
    r.ok = true;
    return r;
}

// What the callbacks saw, all on the calling thread.
struct Seen {
    std::vector<size_t> results;
    std::vector<size_t> progress;
    std::vector<size_t> resultsAtProgress;  // results delivered when each progress call came
    bool otherThread = false;
    std::thread::id caller = std::this_thread::get_id();

    BatchCallbacks Callbacks(std::function<void(const BatchResult&)> extra = {},
                             std::function<void(size_t)> extraProgress = {}) {
        BatchCallbacks cb;
        cb.onProgress = [this, extraProgress](size_t done, size_t) {
            otherThread |= std::this_thread::get_id() != caller;
            progress.push_back(done);
            resultsAtProgress.push_back(results.size());
            if (extraProgress) extraProgress(done);
        };
        cb.onResult = [this, extra](const BatchResult& r) {
            otherThread |= std::this_thread::get_id() != caller;
            results.push_back(r.index);
            if (extra) extra(r);
        };
        return cb;
    }
};

std::vector<size_t> Iota(size_t n) {
    std::vector<size_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = i;
    return v;
}

TEST(BatchScheduler, LaterFilesFinishingFirstWaitForTheEarlierOne) {
    // File 0 is held until the progress shows that files 1 to 3 have finished on
    // the other worker; their results must still come after file 0's.
    Gate release;
    Seen seen;
    std::atomic<int> tasksOnCaller{0};
    const auto caller = std::this_thread::get_id();
    const MakeWorkerFn make = [&]() -> WorkerFn {
        return [&](size_t i) {
            if (std::this_thread::get_id() == caller) ++tasksOnCaller;
            if (i == 0) release.Wait();
            return Ok(i);
        };
    };
    BatchOptions options;
    options.workers = 2;
    const BatchSummary s = RunScheduled(4, make,
                                        seen.Callbacks({},
                                                       [&](size_t done) {
                                                           if (done == 3) release.Open();
                                                       }),
                                        options);
    EXPECT_EQ(seen.results, Iota(4));
    EXPECT_EQ(seen.progress, (std::vector<size_t>{1, 2, 3, 4}));
    EXPECT_EQ(seen.resultsAtProgress[2], 0u)
        << "results of files 1..3 were handed out before file 0's";
    EXPECT_FALSE(seen.otherThread) << "a callback ran off the calling thread";
    EXPECT_EQ(tasksOnCaller, 0) << "files are converted on the workers";
    EXPECT_EQ(s.converted, 4u);
    EXPECT_EQ(s.failed, 0u);
    EXPECT_EQ(s.notStarted, 0u);
}

TEST(BatchScheduler, StopSetBeforeTheRunStartsNothing) {
    std::atomic<bool> stop{true};
    std::atomic<int> started{0};
    Seen seen;
    BatchOptions options;
    options.stop = &stop;
    const BatchSummary s = RunScheduled(
        5,
        [&]() -> WorkerFn {
            return [&](size_t i) {
                ++started;
                return Ok(i);
            };
        },
        seen.Callbacks(), options);
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(seen.results.empty());
    EXPECT_TRUE(seen.progress.empty());
    EXPECT_EQ(s.notStarted, 5u);
}

TEST(BatchScheduler, StopIsHonouredBetweenFiles) {
    // The stop is set while delivering file 0's result; a file taken after file
    // 0 is held until then, so no worker can run more than one file past it.
    for (unsigned workers : {1u, 2u}) {
        SCOPED_TRACE(workers);
        std::atomic<bool> stop{false};
        Gate held;
        std::atomic<int> started{0};
        Seen seen;
        const MakeWorkerFn make = [&]() -> WorkerFn {
            return [&](size_t i) {
                ++started;
                if (i > 0) held.Wait();
                return Ok(i);
            };
        };
        BatchOptions options;
        options.workers = workers;
        options.stop = &stop;
        const BatchSummary s = RunScheduled(10, make, seen.Callbacks([&](const BatchResult& r) {
            if (r.index == 0) {
                stop = true;
                held.Open();
            }
        }),
                                            options);
        // Each worker can have taken one file after file 0 before the stop came.
        const size_t most = 1 + workers;
        EXPECT_GE(seen.results.size(), 1u);
        EXPECT_LE(seen.results.size(), most);
        EXPECT_EQ(seen.results, Iota(seen.results.size()))
            << "the started files are the first ones";
        EXPECT_EQ(size_t(started.load()), seen.results.size()) << "every started file is delivered";
        EXPECT_EQ(s.converted, seen.results.size());
        EXPECT_EQ(s.notStarted, 10 - seen.results.size());
    }
}

TEST(BatchScheduler, AFailingFileIsReportedAndTheRunGoesOn) {
    Seen seen;
    std::vector<BatchResult> results;
    const MakeWorkerFn make = []() -> WorkerFn {
        return [](size_t i) {
            if (i == 1) throw std::runtime_error("stand-in failure");
            if (i == 3) {
                BatchResult r;
                r.error = "x.dxf: broken";
                return r;
            }
            return Ok(i);
        };
    };
    BatchOptions options;
    options.workers = 2;
    const BatchSummary s = RunScheduled(
        5, make, seen.Callbacks([&](const BatchResult& r) { results.push_back(r); }), options);
    ASSERT_EQ(results.size(), 5u);
    for (size_t i = 0; i < results.size(); ++i) EXPECT_EQ(results[i].index, i);
    EXPECT_FALSE(results[1].ok);
    EXPECT_EQ(results[1].error, "stand-in failure");
    EXPECT_FALSE(results[3].ok);
    EXPECT_EQ(results[3].error, "x.dxf: broken");
    EXPECT_TRUE(results[4].ok);
    EXPECT_EQ(s.converted, 3u);
    EXPECT_EQ(s.failed, 2u);
}

TEST(BatchScheduler, ACallbackThatThrowsEndsTheRunAndIsPassedOn) {
    for (unsigned workers : {1u, 2u}) {
        SCOPED_TRACE(workers);
        int results = 0, progressAfter = 0;
        bool thrown = false;
        BatchCallbacks cb;
        cb.onProgress = [&](size_t, size_t) { progressAfter += thrown; };
        cb.onResult = [&](const BatchResult&) {
            ++results;
            thrown = true;
            throw std::logic_error("window gone");
        };
        BatchOptions options;
        options.workers = workers;
        EXPECT_THROW(RunScheduled(
                         20, []() -> WorkerFn { return Ok; }, cb, options),
                     std::logic_error);
        EXPECT_EQ(results, 1);
        EXPECT_EQ(progressAfter, 0) << "no callback after the one that threw";
    }
}

TEST(BatchScheduler, AWorkerThatCannotBeSetUpTakesNoFile) {
    std::atomic<int> made{0};
    const MakeWorkerFn make = [&]() -> WorkerFn {
        if (made++ == 0) throw std::runtime_error("no bitmap");
        return Ok;
    };
    Seen seen;
    BatchOptions options;
    options.workers = 2;
    const BatchSummary s = RunScheduled(6, make, seen.Callbacks(), options);
    EXPECT_EQ(seen.results, Iota(6)) << "the other worker converts them all";
    EXPECT_EQ(s.converted, 6u);
}

TEST(BatchScheduler, NoFilesNoCalls) {
    Seen seen;
    const BatchSummary s = RunScheduled(
        0, []() -> WorkerFn { return Ok; }, seen.Callbacks());
    EXPECT_TRUE(seen.results.empty());
    EXPECT_TRUE(seen.progress.empty());
    EXPECT_EQ(s.converted + s.failed + s.notStarted, 0u);
}

TEST(EffectiveWorkers, OnePerCoreBoundedByFilesAndCap) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    struct Case {
        unsigned requested;
        size_t files;
        unsigned expected;
    };
    const Case cases[] = {
        {0, 1000, std::min(cores, kMaxWorkers)},
        {0, 1, 1},
        {3, 2, 2},
        {3, 10, 3},
        {1000, 5000, kMaxWorkers},
        {4, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EffectiveWorkers(c.requested, c.files), c.expected)
            << c.requested << " for " << c.files;
}

}  // namespace
}  // namespace tovrin::batchengine
