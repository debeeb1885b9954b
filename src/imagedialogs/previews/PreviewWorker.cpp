#include "PreviewWorker.h"

#include <QMetaType>

namespace tovrin::previews {

TPreviewWorker::TPreviewWorker(std::shared_ptr<const Bitmap> original, QObject* parent)
    : QObject(parent), original_(std::move(original)) {
    qRegisterMetaType<TPreviewOutcomePtr>("tovrin::previews::TPreviewOutcomePtr");
}

TPreviewWorker::~TPreviewWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        pending_.reset();
    }
    // A running job sees a newer id than its own and stops at its next write.
    latest_.fetch_add(1);
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

quint64 TPreviewWorker::Request(TPreviewParams page, const TIOParamsVals& values) {
    quint64 id;
    {
        std::lock_guard lock(mutex_);
        id = latest_.fetch_add(1) + 1;
        pending_ = Job{id, page, values};
        // Started on the first request: a dialog that never previews costs no thread.
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
    return id;
}

void TPreviewWorker::Run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || pending_.has_value(); });
            if (stop_) return;
            job = std::move(*pending_);
            pending_.reset();
        }
        const quint64 id = job.id;
        const CancelFn superseded = [this, id] { return latest_.load() != id; };
        int lastPercent = -1;
        auto progress = [&](int percent) {
            if (percent != lastPercent && !superseded()) emit Progress(id, lastPercent = percent);
        };
        TPreviewOutcomePtr outcome;
        try {
            outcome = std::make_shared<TPreviewOutcome>(
                EncodePreview(*original_, job.page, std::move(job.values), superseded, progress));
        } catch (const std::exception& e) {
            // Nothing may leave the thread (it would end the program); the dialog
            // shows the failure like any other.
            TPreviewOutcome failed;
            failed.error = e.what();
            outcome = std::make_shared<TPreviewOutcome>(std::move(failed));
        }
        if (superseded()) continue;
        emit Finished(id, int(job.page), std::move(outcome));
    }
}

}  // namespace tovrin::previews
