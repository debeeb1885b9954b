#include "SaveImageDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include "FileDialogParts.h"
#include "ImageIO.h"
#include "ImagePreviewPane.h"
#include "SaveNameRules.h"

namespace tovrin {

namespace {

constexpr int kPaneWidth = 240;

QString WithoutDot(const QString& extension) {
    return extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
}

}  // namespace

TSaveImageDialog::TSaveImageDialog(QWidget* parent, const QString& caption)
    : QFileDialog(parent, caption) {
    setObjectName(QStringLiteral("SaveImageDialog1"));
    // Qt's own dialog: the platform's cannot take the preview and the button.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::HideNameFilterDetails, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);

    previewBox_ = MakePreviewBox(this);
    advancedButton_ = new QPushButton(QStringLiteral("Advanced"), this);
    advancedButton_->setObjectName(QStringLiteral("AdvancedButton"));
    advancedButton_->setAutoDefault(false);
    AddControlRow(this, previewBox_, advancedButton_);

    pane_ = new TImagePreviewPane(false, this);
    AddSidePane(this, pane_, kPaneWidth);

    connect(previewBox_, &QCheckBox::toggled, this, &TSaveImageDialog::UpdatePreview);
    connect(advancedButton_, &QPushButton::clicked, this, &TSaveImageDialog::AdvancedClick);
    connect(this, &QFileDialog::filterSelected, this, &TSaveImageDialog::TypeChosen);
}

void TSaveImageDialog::SetFilter(const QString& filter) {
    SetFilterEntries(ParseFilterString(filter));
}

void TSaveImageDialog::SetFilterEntries(const QList<TFilterEntry>& entries) {
    entries_ = entries;
    nameFilters_ = NameFilters(entries);
    setNameFilters(nameFilters_);
    SetFilterIndex(1);
}

int TSaveImageDialog::IndexOfNameFilter(const QString& nameFilter) const {
    // With the patterns hidden, Qt names the entry by its description alone.
    for (int i = 0; i < nameFilters_.size(); ++i)
        if (nameFilter == nameFilters_[i] || nameFilter == entries_[i].description) return i;
    return -1;
}

int TSaveImageDialog::FilterIndex() const {
    // The type box's position, not its text: two entries may share a description.
    const QComboBox* combo = FileTypeCombo(const_cast<TSaveImageDialog*>(this));
    const int i = combo ? combo->currentIndex() : IndexOfNameFilter(selectedNameFilter());
    return i < 0 || i >= nameFilters_.size() ? 1 : i + 1;
}

void TSaveImageDialog::SetFilterIndex(int index) {
    if (nameFilters_.isEmpty()) return;
    if (index < 1 || index > nameFilters_.size()) index = 1;
    selectNameFilter(nameFilters_[index - 1]);
    if (QComboBox* combo = FileTypeCombo(this)) combo->setCurrentIndex(index - 1);
    // A name returned without extension gets the chosen type's.
    setDefaultSuffix(WithoutDot(FirstExtension(entries_[index - 1])));
}

void TSaveImageDialog::SetDefaultExtension(const QString& extension) {
    defaultExtension_ = WithoutDot(extension);
}

void TSaveImageDialog::SetFileName(const QString& name) {
    const QFileInfo info(name);
    if (name.contains(QLatin1Char('/')) && info.dir().exists()) setDirectory(info.absolutePath());
    selectFile(info.fileName());
}

QString TSaveImageDialog::FileName() const {
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

QString TSaveImageDialog::TypedName() const {
    QLineEdit* edit = FileNameEdit(const_cast<TSaveImageDialog*>(this));
    return edit ? edit->text() : QString();
}

void TSaveImageDialog::SetTypedName(const QString& name) {
    if (QLineEdit* edit = FileNameEdit(this)) edit->setText(name);
}

bool TSaveImageDialog::PreviewChecked() const {
    return previewBox_->isChecked();
}

void TSaveImageDialog::SetPreviewChecked(bool on) {
    previewBox_->setChecked(on);
}

bool TSaveImageDialog::Execute() {
    return exec() == QDialog::Accepted;
}

void TSaveImageDialog::TypeChosen(const QString& nameFilter) {
    const QComboBox* combo = FileTypeCombo(this);
    const int i = combo ? combo->currentIndex() : IndexOfNameFilter(nameFilter);
    if (i < 0 || i >= entries_.size()) return;
    const QString extension = FirstExtension(entries_[i]);
    if (extension.isEmpty()) return;
    // Qt has replaced only the last extension by now ("plan.old.png"); the name
    // keeps what stands before its first ".".
    SetTypedName(ReplaceExtension(TypedName(), extension));
    setDefaultSuffix(WithoutDot(extension));
    defaultExtension_ = WithoutDot(extension);
}

std::optional<TPreviewParams> TSaveImageDialog::AdvancedPage() const {
    QString extension = TypedExtension(TypedName());
    if (extension.isEmpty() && !defaultExtension_.isEmpty())
        extension = QLatin1Char('.') + defaultExtension_;
    return PageForExtension(extension, TImageIO::GifEncoderInstalled());
}

void TSaveImageDialog::AdvancedClick() {
    if (!io_ || !Previews) return;
    if (const auto page = AdvancedPage()) Previews(*io_, TPreviewParamsSet{*page}, this);
}

void TSaveImageDialog::UpdatePreview() {
    const bool on = previewBox_->isChecked();
    pane_->setVisible(on);
    if (!on) {
        pane_->Clear();
        return;
    }
    const Bitmap* bmp = io_ ? io_->AttachedBitmap() : nullptr;
    if (bmp && !bmp->empty())
        pane_->ShowPicture(*bmp);
    else
        pane_->Clear();
}

void TSaveImageDialog::setVisible(bool visible) {
    if (visible && !isVisible()) {
        saved_.reset();
        if (io_) saved_ = io_->Params;
        UpdatePreview();
    }
    QFileDialog::setVisible(visible);
}

void TSaveImageDialog::done(int result) {
    if (result != QDialog::Accepted && io_ && saved_) io_->Params = *saved_;
    saved_.reset();
    // The copy of the picture is not needed once the dialog is closed.
    pane_->Clear();
    QFileDialog::done(result);
}

}  // namespace tovrin
