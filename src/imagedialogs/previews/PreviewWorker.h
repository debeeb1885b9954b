#pragma once
// The preview's encoding thread. A 4000 x 3000 drawing takes up to a couple of
// seconds to encode and decode, so the dialog hands the job to this worker and
// stays responsive; the result comes back by a queued signal. Only the newest
// request matters: a new one supersedes the one waiting and stops the one
// running at the writer's next write.

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "Bitmap.h"
#include "IOParams.h"
#include "IOPreviews.h"
#include "PreviewEncoder.h"

namespace tovrin::previews {

using TPreviewOutcomePtr = std::shared_ptr<const TPreviewOutcome>;

class TPreviewWorker : public QObject {
    Q_OBJECT
public:
    // The worker keeps the picture alive for as long as a job may use it.
    explicit TPreviewWorker(std::shared_ptr<const Bitmap> original, QObject* parent = nullptr);
    // Stops the running job at its next write and waits for the thread; the
    // signals of a job that ends meanwhile are not delivered to a deleted
    // receiver (queued events die with it).
    ~TPreviewWorker() override;
    TPreviewWorker(const TPreviewWorker&) = delete;
    TPreviewWorker& operator=(const TPreviewWorker&) = delete;

    // Queues an encode of `page` with `values` and returns its id; any earlier
    // job is superseded and will report nothing.
    quint64 Request(TPreviewParams page, const TIOParamsVals& values);
    // The id of the newest request (0 before the first).
    quint64 LatestId() const { return latest_.load(); }

signals:
    // From the worker thread; connect with a queued connection.
    void Finished(quint64 id, int page, tovrin::previews::TPreviewOutcomePtr outcome);
    void Progress(quint64 id, int percent);

private:
    struct Job {
        quint64 id = 0;
        TPreviewParams page = ppJPEG;
        TIOParamsVals values;
    };
    void Run();

    std::shared_ptr<const Bitmap> original_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Job> pending_;
    bool stop_ = false;
    std::atomic<quint64> latest_{0};
    std::thread thread_;
};

}  // namespace tovrin::previews

Q_DECLARE_METATYPE(tovrin::previews::TPreviewOutcomePtr)
