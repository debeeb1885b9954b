#include "PreviewLoader.h"

#include <QFile>
#include <QThreadPool>
#include <atomic>
#include <mutex>
#include <optional>

#include "BitmapImage.h"
#include "ImageFrames.h"
#include "ImageIOError.h"
#include "ImageInfo.h"

namespace tovrin {

namespace {

struct Job {
    quint64 request = 0;
    QString path;
    bool frameOnly = false;
    bool withPicture = false;
    int frame = 0;
};

}  // namespace

// Shared by the loader and its worker, so the worker never touches a loader
// that is gone: it posts to `owner` only under the lock, and the loader clears
// `owner` under the same lock when it is destroyed.
struct TPreviewLoader::State {
    std::mutex lock;
    TPreviewLoader* owner = nullptr;
    std::optional<Job> pending;
    bool running = false;
    std::atomic<quint64> latest{0};
    quint64 counter = 0;  // user-interface thread only

    template <typename Fn> void Post(Fn&& fn) {
        std::lock_guard<std::mutex> guard(lock);
        if (owner) QMetaObject::invokeMethod(owner, std::forward<Fn>(fn), Qt::QueuedConnection);
    }

    // Replaces any request not yet started; starts the worker when none runs.
    static quint64 Enqueue(const std::shared_ptr<State>& s, Job job) {
        const quint64 id = job.request = ++s->counter;
        s->latest.store(id);
        std::lock_guard<std::mutex> guard(s->lock);
        s->pending = std::move(job);
        if (!s->running) {
            s->running = true;
            QThreadPool::globalInstance()->start([s] { Run(s); });
        }
        return id;
    }

    static void Run(const std::shared_ptr<State>& s) {
        for (;;) {
            Job job;
            {
                std::lock_guard<std::mutex> guard(s->lock);
                if (!s->pending || !s->owner) {
                    s->running = false;
                    return;
                }
                job = std::move(*s->pending);
                s->pending.reset();
            }
            if (job.frameOnly)
                RunFrame(s, job);
            else
                RunFile(s, job);
        }
    }

    static void RunFile(const std::shared_ptr<State>& s, const Job& job) {
        const quint64 id = job.request;
        auto superseded = [&] { return s->latest.load() != id; };
        auto progress = [&](int percent) {
            s->Post([s, id, percent] {
                if (s->owner) emit s->owner->Progress(id, percent);
            });
        };
        auto result =
            std::make_shared<TPreviewResult>(Load(job.path, job.withPicture, progress, superseded));
        result->request = id;
        s->Post([s, result] {
            if (s->owner) emit s->owner->FileLoaded(result);
        });
    }

    static void RunFrame(const std::shared_ptr<State>& s, const Job& job) {
        auto frame = std::make_shared<Bitmap>();
        try {
            TIOParamsVals params;
            *frame = ReadImageFrame(QFile::encodeName(job.path).toStdString(), job.frame, params);
        } catch (const ImageIOError&) {
            frame = std::make_shared<Bitmap>();
        } catch (const std::bad_alloc&) {
            frame = std::make_shared<Bitmap>();
        }
        s->Post([s, job, frame] {
            if (s->owner) emit s->owner->FrameLoaded(job.request, job.path, job.frame, frame);
        });
    }
};

TPreviewLoader::TPreviewLoader(QObject* parent)
    : QObject(parent), state_(std::make_shared<State>()) {
    state_->owner = this;
}

TPreviewLoader::~TPreviewLoader() {
    std::lock_guard<std::mutex> guard(state_->lock);
    state_->owner = nullptr;
    state_->pending.reset();
}

quint64 TPreviewLoader::Latest() const {
    return state_->latest.load();
}

quint64 TPreviewLoader::RequestFile(const QString& path, bool withPicture) {
    Job job;
    job.path = path;
    job.withPicture = withPicture;
    return State::Enqueue(state_, std::move(job));
}

quint64 TPreviewLoader::RequestFrame(const QString& path, int index) {
    Job job;
    job.path = path;
    job.frameOnly = true;
    job.frame = index;
    return State::Enqueue(state_, std::move(job));
}

TPreviewResult TPreviewLoader::Load(const QString& path, bool withPicture,
                                    const std::function<void(int)>& progress,
                                    const std::function<bool()>& superseded) {
    TPreviewResult r;
    r.path = path;
    const std::string file = QFile::encodeName(path).toStdString();
    Bitmap first;
    const std::optional<ImageInfo> info =
        ReadImageInfo(file, withPicture ? &first : nullptr, progress);
    if (!info) return r;
    r.readable = true;
    r.frames = info->frames;
    for (const std::string& line : ImageInfoLines(*info)) r.lines << QString::fromStdString(line);
    if (!withPicture) return r;
    if (info->frames > 1) {
        qint64 used = 0;
        const QSize box(kThumbnailSide, kThumbnailSide);
        try {
            ReadImageFrames(file, kMaxStripFrames,
                            [&](int32_t, Bitmap& frame, const TIOParamsVals&) {
                                if (superseded && superseded()) return false;
                                r.thumbnails.push_back(Thumbnail(frame, box));
                                const auto bytes = qint64(frame.sizeBytes());
                                if (used + bytes <= kFrameBudgetBytes) {
                                    used += bytes;
                                    r.frameBitmaps.push_back(std::move(frame));
                                } else {
                                    r.frameBitmaps.emplace_back();
                                }
                                return true;
                            });
        } catch (const ImageIOError&) {
            // The first image read above; a strip that cannot be read shows none.
        } catch (const std::bad_alloc&) {
        }
        if (r.thumbnails.size() < 2) r.thumbnails.clear(), r.frameBitmaps.clear();
    }
    r.picture = std::move(first);
    return r;
}

}  // namespace tovrin
