#include "BatchRunner.h"

#include <QMetaObject>
#include <exception>
#include <system_error>

namespace tovrin::batch {

TBatchRunner::TBatchRunner(QObject* parent) : QObject(parent) {}

TBatchRunner::~TBatchRunner() {
    // What the thread posts meanwhile is dropped with this object's events.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

bool TBatchRunner::Start(std::vector<batchengine::BatchJob> jobs,
                         batchengine::BatchSettings settings, QString* error) {
    if (Running()) {
        if (error) *error = QStringLiteral("A batch run is going on already.");
        return false;
    }
    stop_ = false;
    try {
        thread_ = std::thread([this, jobs = std::move(jobs), settings = std::move(settings),
                               workers = workers_,
                               observer = observer_] { Run(jobs, settings, workers, observer); });
    } catch (const std::system_error& e) {
        if (error) *error = QStringLiteral("The batch run could not start: %1").arg(e.what());
        return false;
    }
    return true;
}

void TBatchRunner::Run(const std::vector<batchengine::BatchJob>& jobs,
                       const batchengine::BatchSettings& settings, unsigned workers,
                       const ResultObserver& observer) {
    batchengine::BatchCallbacks callbacks;
    callbacks.onProgress = [this](size_t done, size_t total) {
        QMetaObject::invokeMethod(
            this, [this, done, total] { emit Progress(int(done), int(total)); },
            Qt::QueuedConnection);
    };
    callbacks.onResult = [this, &observer](const batchengine::BatchResult& result) {
        if (observer) observer(result);
        QMetaObject::invokeMethod(
            this, [this, result] { emit Result(result); }, Qt::QueuedConnection);
    };
    batchengine::BatchOptions options;
    options.workers = workers;
    options.stop = &stop_;

    QString error;
    try {
        batchengine::RunBatch(jobs, settings, callbacks, options);
    } catch (const std::exception& e) {
        error = QString::fromStdString(e.what());
    } catch (...) {
        error = QStringLiteral("unexpected error");
    }
    // The last thing the thread does: the join that follows waits for no work.
    QMetaObject::invokeMethod(
        this, [this, error] { Ended(error); }, Qt::QueuedConnection);
}

void TBatchRunner::Ended(const QString& error) {
    if (thread_.joinable()) thread_.join();
    emit Finished(error);
}

}  // namespace tovrin::batch
