#pragma once
// Runs the batch engine on a thread of its own and hands what it reports to the
// thread that owns the runner, as signals, so the window stays responsive and
// can stop the run.

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "BatchEngine.h"

namespace tovrin::batch {

class TBatchRunner : public QObject {
    Q_OBJECT
public:
    using ResultObserver = std::function<void(const batchengine::BatchResult&)>;

    explicit TBatchRunner(QObject* parent = nullptr);
    // Stops a run that is still going and waits for the files it has started.
    ~TBatchRunner() override;

    // Starts converting `jobs`. False, with `error` set, when a run is still going
    // or no thread could be started.
    bool Start(std::vector<batchengine::BatchJob> jobs, batchengine::BatchSettings settings,
               QString* error = nullptr);
    // Starts no more files; the ones started are finished, written or failed, and
    // reported. Safe from any thread.
    void Stop() { stop_ = true; }
    bool StopRequested() const { return stop_; }
    // From Start until Finished has been emitted.
    bool Running() const { return thread_.joinable(); }

    // Worker threads of the next runs; 0, the default, takes one per core.
    void SetWorkers(unsigned workers) { workers_ = workers; }
    // Called on the run's thread with each result, in list order, before it is
    // passed on; it may call Stop, which the engine then sees before it takes
    // another file.
    void SetResultObserver(ResultObserver observer) { observer_ = std::move(observer); }

signals:
    // Files finished of the total, as they finish.
    void Progress(int done, int total);
    // One file's result, in list order.
    void Result(const batchengine::BatchResult& result);
    // Every started file has been reported. `error` says why the engine broke
    // off early; it is empty after a complete or stopped run.
    void Finished(const QString& error);

private:
    void Run(const std::vector<batchengine::BatchJob>& jobs,
             const batchengine::BatchSettings& settings, unsigned workers,
             const ResultObserver& observer);
    void Ended(const QString& error);

    std::thread thread_;
    std::atomic<bool> stop_{false};
    unsigned workers_ = 0;
    ResultObserver observer_;
};

}  // namespace tovrin::batch
