#pragma once
// Runs the files of a batch on worker threads and hands their results to the
// calling thread in list order. What a worker does with a file is given to it;
// the engine gives the file converter (BatchEngine.h).

#include <atomic>
#include <cstddef>
#include <functional>

#include "BatchJob.h"

namespace tovrin::batchengine {

struct BatchCallbacks {
    // Files finished (converted or failed) out of the total, counted as they
    // finish: every count from 1 up is reported once.
    std::function<void(size_t done, size_t total)> onProgress;
    // One call per file that was started, in list order: a file that finishes
    // before an earlier one waits until that one has been delivered.
    std::function<void(const BatchResult&)> onResult;
};

struct BatchOptions {
    // Worker threads; 0 takes one per core (std::thread::hardware_concurrency).
    // Never more than there are files, nor more than kMaxWorkers.
    unsigned workers = 0;
    // Set by the caller (from any thread) to stop the run between files. It is
    // read before each file is taken: a file already started still finishes and
    // is written, or fails, and is delivered; the files after it are not started
    // and get no result. The started files are always the first ones of the list.
    const std::atomic<bool>* stop = nullptr;
};

// Each worker holds a drawing and a bitmap; beyond this many the memory grows
// while nothing gets faster on the machines the program runs on.
inline constexpr unsigned kMaxWorkers = 64;

struct BatchSummary {
    size_t converted = 0;
    size_t failed = 0;
    size_t notStarted = 0;  // left out because of the stop
};

// The worker count used for `requested` workers and `files` files.
unsigned EffectiveWorkers(unsigned requested, size_t files);

// Converts file `index` on the worker's thread and says what came of it; the
// result's index is set by the scheduler. A task that throws is reported as a
// failed file.
using WorkerFn = std::function<BatchResult(size_t index)>;
// Called once on each worker thread to make that worker's task with its own
// state; a worker whose call throws takes no file.
using MakeWorkerFn = std::function<WorkerFn()>;

// Runs files 0..count-1 with the workers, threads and callbacks that RunBatch
// describes; returns when every started file has been delivered.
BatchSummary RunScheduled(size_t count, const MakeWorkerFn& makeWorker,
                          const BatchCallbacks& callbacks = {}, const BatchOptions& options = {});

}  // namespace tovrin::batchengine
