#include "OpenImageDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

#include "FileDialogParts.h"
#include "ImagePreviewPane.h"
#include "PreviewLoader.h"

namespace tovrin {

namespace {

constexpr int kPaneWidth = 260;

}  // namespace

TOpenImageDialog::TOpenImageDialog(QWidget* parent, const QString& caption)
    : QFileDialog(parent, caption) {
    setObjectName(QStringLiteral("OpenImageDialog"));
    // Qt's own dialog: the platform's cannot take the preview.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::HideNameFilterDetails, true);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);

    loader_ = new TPreviewLoader(this);
    previewBox_ = MakePreviewBox(this);
    AddControlRow(this, previewBox_, nullptr);
    pane_ = new TImagePreviewPane(true, this);
    AddSidePane(this, pane_, kPaneWidth);

    connect(this, &QFileDialog::currentChanged, this, &TOpenImageDialog::Selected);
    // Typing a name selects nothing in the list, so the name box is followed too.
    if (QLineEdit* edit = FileNameEdit(this))
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (text.isEmpty() || text.contains(QLatin1Char('"'))) return;
            const QString path =
                QFileInfo(text).isAbsolute() ? text : directory().absoluteFilePath(text);
            if (QFileInfo(path).isFile()) Selected(path);
        });
    connect(previewBox_, &QCheckBox::toggled, this, [this](bool on) {
        pane_->SetPictureVisible(on);
        // The picture is read now when the box is checked, dropped when unchecked.
        ShowFile(shownFile_);
    });
    connect(loader_, &TPreviewLoader::FileLoaded, this, &TOpenImageDialog::FileLoaded);
    connect(loader_, &TPreviewLoader::FrameLoaded, this, &TOpenImageDialog::FrameLoaded);
    connect(loader_, &TPreviewLoader::Progress, this, &TOpenImageDialog::Progress);
    connect(pane_, &TImagePreviewPane::FrameWanted, this,
            [this](int index) { frameRequest_ = loader_->RequestFrame(shownFile_, index); });
}

TOpenImageDialog::~TOpenImageDialog() = default;

void TOpenImageDialog::SetFilter(const QString& filter) {
    SetFilterEntries(ParseFilterString(filter));
}

void TOpenImageDialog::SetFilterEntries(const QList<TFilterEntry>& entries) {
    const QStringList filters = NameFilters(entries);
    setNameFilters(filters);
    if (!filters.isEmpty()) selectNameFilter(filters.first());
}

void TOpenImageDialog::SetMultiSelect(bool on) {
    setFileMode(on ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
}

bool TOpenImageDialog::MultiSelect() const {
    return fileMode() == QFileDialog::ExistingFiles;
}

bool TOpenImageDialog::PreviewChecked() const {
    return previewBox_->isChecked();
}

void TOpenImageDialog::SetPreviewChecked(bool on) {
    previewBox_->setChecked(on);
}

QStringList TOpenImageDialog::InfoLines() const {
    return pane_->Readout();
}

void TOpenImageDialog::Selected(const QString& path) {
    if (!path.isEmpty() && QFileInfo(path) == QFileInfo(shownFile_)) return;
    ShowFile(path);
}

void TOpenImageDialog::ShowFile(const QString& path) {
    shownFile_ = path;
    frameRequest_ = 0;
    pane_->Clear();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        request_ = 0;
        pane_->EndLoad();
        emit PreviewShown(path);
        return;
    }
    const bool picture = PreviewChecked();
    pane_->BeginLoad(picture && QFileInfo(path).size() >= kProgressBarBytes);
    request_ = loader_->RequestFile(path, picture);
}

void TOpenImageDialog::Progress(quint64 request, int percent) {
    if (request == request_) pane_->SetProgress(percent);
}

void TOpenImageDialog::FileLoaded(const std::shared_ptr<TPreviewResult>& result) {
    if (!result || result->request != request_) return;  // a newer selection wins
    request_ = 0;
    pane_->EndLoad();
    if (result->readable) {
        pane_->SetReadout(result->lines);
        // The dialog is the result's only receiver, so its pictures move.
        if (PreviewChecked()) {
            pane_->ShowPicture(std::move(result->picture));
            pane_->SetFrames(std::move(result->thumbnails), std::move(result->frameBitmaps));
        }
    }
    emit PreviewShown(result->path);
}

void TOpenImageDialog::FrameLoaded(quint64 request, const QString& path, int index,
                                   const std::shared_ptr<const Bitmap>& frame) {
    if (request != frameRequest_ || path != shownFile_ || !frame) return;
    frameRequest_ = 0;
    pane_->SetFrameImage(index, *frame);
}

void TOpenImageDialog::done(int result) {
    // Nothing of the last preview is kept while the dialog is hidden.
    request_ = frameRequest_ = 0;
    pane_->EndLoad();
    pane_->Clear();
    shownFile_.clear();
    QFileDialog::done(result);
}

}  // namespace tovrin
