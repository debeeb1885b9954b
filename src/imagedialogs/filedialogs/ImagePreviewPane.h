#pragma once
// The preview beside a file dialog's file list: the picture in a zoomable view,
// a strip of frames with a play button for multi-image files, a progress bar
// for large files and the five-line read-out.

#include <QImage>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "Bitmap.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QToolButton;

namespace tovrin {

class TImageView;

class TImagePreviewPane : public QWidget {
    Q_OBJECT
public:
    // Time each frame stays while the strip plays.
    static constexpr int kPlayIntervalMs = 200;

    // Without a read-out the pane shows the picture only (the save dialog's).
    explicit TImagePreviewPane(bool withReadout, QWidget* parent = nullptr);

    TImageView* View() const { return view_; }
    QListWidget* Strip() const { return strip_; }
    QToolButton* PlayButton() const { return play_; }
    QProgressBar* ProgressBar() const { return progress_; }
    QLabel* ReadoutLabel() const { return readout_; }

    // A blank view, an empty read-out, no strip.
    void Clear();
    // The view shows the picture, fitted.
    void ShowPicture(Bitmap picture);
    bool HasPicture() const;
    void SetReadout(const QStringList& lines);
    QStringList Readout() const { return lines_; }
    // The view and the strip, shown or hidden (the read-out stays).
    void SetPictureVisible(bool visible);

    // A load begins: busy cursor, and the progress bar when `showProgress`.
    void BeginLoad(bool showProgress);
    void SetProgress(int percent);
    void EndLoad();
    bool Loading() const { return loading_; }

    // The frames of a multi-image file: one thumbnail each, with the images
    // that are at hand (empty entries are asked for through FrameWanted).
    void SetFrames(std::vector<QImage> thumbnails, std::vector<Bitmap> frames);
    int FrameCount() const { return int(thumbnails_.size()); }
    int CurrentFrame() const { return current_; }
    // Shows image `index` of the strip; one not at hand is asked for and shown
    // when it arrives through SetFrameImage.
    void ShowFrame(int index);
    void SetFrameImage(int index, Bitmap frame);
    // The play button's step: the next frame, after the last the first.
    void StepFrame();
    bool Playing() const { return timer_.isActive(); }
    void SetPlaying(bool on);

signals:
    void FrameWanted(int index);

protected:
    // Keeps the picture fitted whenever the view's size changes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdatePlayButton();
    // Zooms the picture to fit the view, from its top-left corner.
    void FitPicture();

    TImageView* view_ = nullptr;
    QWidget* stripRow_ = nullptr;
    QListWidget* strip_ = nullptr;
    QToolButton* play_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* readout_ = nullptr;
    QStringList lines_;
    std::vector<QImage> thumbnails_;
    std::vector<Bitmap> frames_;
    int current_ = -1;
    int wanted_ = -1;
    bool pictureVisible_ = true;
    bool loading_ = false;
    QTimer timer_;
};

}  // namespace tovrin
