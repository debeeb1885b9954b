#pragma once
// TOpenImageDialog: the open dialog for drawings and pictures, with a preview
// of the selected picture (its frames as a strip for multi-image files) and a
// five-line read-out of its size, resolution, colours, file size and format.

#include <QFileDialog>
#include <QList>
#include <QStringList>
#include <memory>

#include "FileDialogFilters.h"

class QCheckBox;

namespace tovrin {

class Bitmap;
class TImagePreviewPane;
class TPreviewLoader;
struct TPreviewResult;

class TOpenImageDialog : public QFileDialog {
    Q_OBJECT
public:
    // Files this large show a progress bar while their preview loads.
    static constexpr qint64 kProgressBarBytes = qint64(1) << 20;

    explicit TOpenImageDialog(QWidget* parent = nullptr, const QString& caption = QString());
    ~TOpenImageDialog() override;

    // The file types offered, first entry selected. The dialog never picks an
    // entry from the typed name.
    void SetFilter(const QString& filter);  // "Description|*.a;*.b|..."
    void SetFilterEntries(const QList<TFilterEntry>& entries);

    // Several files may be chosen at once.
    void SetMultiSelect(bool on);
    bool MultiSelect() const;

    bool PreviewChecked() const;
    void SetPreviewChecked(bool on);

    // What a change of the selected file does: an existing file is read in the
    // background (with the picture when "Preview" is checked) and its read-out
    // shown; anything else clears the pane.
    void ShowFile(const QString& path);
    // The file whose read-out and preview the pane shows or is loading.
    QString ShownFile() const { return shownFile_; }
    QStringList InfoLines() const;

    QCheckBox* PreviewBox() const { return previewBox_; }
    TImagePreviewPane* PreviewPane() const { return pane_; }

signals:
    // The read-out and preview of `path` are in place (empty for a file that
    // cannot be read).
    void PreviewShown(const QString& path);

public slots:
    void done(int result) override;

private:
    // A file selected in the list or typed into the name box; the file on show
    // already is not read again.
    void Selected(const QString& path);
    void FileLoaded(const std::shared_ptr<TPreviewResult>& result);
    void FrameLoaded(quint64 request, const QString& path, int index,
                     const std::shared_ptr<const Bitmap>& frame);
    void Progress(quint64 request, int percent);

    TPreviewLoader* loader_ = nullptr;
    QCheckBox* previewBox_ = nullptr;
    TImagePreviewPane* pane_ = nullptr;
    QString shownFile_;
    quint64 request_ = 0;       // the file request whose result is awaited
    quint64 frameRequest_ = 0;  // the frame read on demand that is awaited
};

}  // namespace tovrin
