#pragma once
// Reads the files the open dialog previews on a worker thread, so the dialog
// stays responsive while a large picture loads. The newest request wins: one
// not yet started is replaced by the next, and results of older requests are
// still delivered but carry their request number, so the receiver drops them.

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "Bitmap.h"

namespace tovrin {

// What a background read found out about one file.
struct TPreviewResult {
    quint64 request = 0;
    QString path;
    bool readable = false;
    QStringList lines;  // the read-out; empty when the file is not a readable picture
    int frames = 1;
    Bitmap picture;  // the first image; empty when the picture was not asked for
    // Multi-image files, with the picture asked for: one thumbnail per image read
    // (up to TPreviewLoader::kMaxStripFrames), and the images themselves while
    // they fit the memory budget (empty entries past it, read again on demand).
    std::vector<QImage> thumbnails;
    std::vector<Bitmap> frameBitmaps;
};

class TPreviewLoader : public QObject {
    Q_OBJECT
public:
    // Images shown in the strip; a longer animation shows its first ones.
    static constexpr int kMaxStripFrames = 200;
    // The images kept in memory for playing; later ones are read when shown.
    static constexpr qint64 kFrameBudgetBytes = qint64(256) << 20;
    static constexpr int kThumbnailSide = 48;

    explicit TPreviewLoader(QObject* parent = nullptr);
    // Results still on their way are dropped; a read in progress finishes on its
    // worker thread without anyone waiting for it.
    ~TPreviewLoader() override;

    // Starts reading `path` (read-out, and the picture with its frames when
    // `withPicture`). Returns the request number the results will carry.
    quint64 RequestFile(const QString& path, bool withPicture);
    // Starts reading image `index` of `path`.
    quint64 RequestFrame(const QString& path, int index);
    // The number of the newest request.
    quint64 Latest() const;

    // The work a file request does, on the calling thread. `progress` gets
    // percentages; `superseded` is asked between images of a multi-image file.
    static TPreviewResult Load(const QString& path, bool withPicture,
                               const std::function<void(int)>& progress = {},
                               const std::function<bool()>& superseded = {});

signals:
    void Progress(quint64 request, int percent);
    void FileLoaded(std::shared_ptr<tovrin::TPreviewResult> result);
    // `frame` is empty when the image could not be read.
    void FrameLoaded(quint64 request, const QString& path, int index,
                     std::shared_ptr<const tovrin::Bitmap> frame);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace tovrin
