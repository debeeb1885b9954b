#pragma once
// TSaveImageDialog: the save dialog for pictures, with a "Preview" check box
// that shows the picture being saved beside the file list and an "Advanced"
// button that opens the parameter page of the format being saved.

#include <QFileDialog>
#include <QList>
#include <functional>
#include <optional>

#include "FileDialogFilters.h"
#include "IOParams.h"
#include "IOPreviews.h"

class QCheckBox;
class QPushButton;

namespace tovrin {

class TImageIO;
class TImagePreviewPane;

class TSaveImageDialog : public QFileDialog {
    Q_OBJECT
public:
    // What "Advanced" calls; the parameter dialog unless a test puts in another.
    using PreviewsFn = std::function<bool(TImageIO&, TPreviewParamsSet, QWidget*)>;

    explicit TSaveImageDialog(QWidget* parent = nullptr, const QString& caption = QString());

    // The component whose bitmap is previewed and whose parameters "Advanced"
    // edits (not owned; may be null).
    void SetImageIO(TImageIO* io) { io_ = io; }
    TImageIO* ImageIO() const { return io_; }

    // The file types offered. The dialog never picks an entry from the typed name.
    void SetFilter(const QString& filter);  // "Description|*.ext|..."
    void SetFilterEntries(const QList<TFilterEntry>& entries);
    const QList<TFilterEntry>& FilterEntries() const { return entries_; }
    // 1-based; out of range selects the first entry. After the dialog closes, the
    // entry the user chose.
    int FilterIndex() const;
    void SetFilterIndex(int index);

    // The extension "Advanced" falls back on when the typed name has none; given
    // with or without its dot, kept without. Choosing a file type sets it.
    QString DefaultExtension() const { return defaultExtension_; }
    void SetDefaultExtension(const QString& extension);

    // The proposed name (a folder in it becomes the dialog's folder); after OK,
    // the full path chosen, with the file type's extension when none was typed.
    void SetFileName(const QString& name);
    QString FileName() const;

    bool PreviewChecked() const;
    void SetPreviewChecked(bool on);

    // Runs the dialog modally; true on OK. Cancel restores the parameters as
    // they were before the dialog was shown.
    bool Execute();

    // The "Advanced" button: the parameter page of the typed name's extension,
    // or of the default extension when none is typed. Formats without
    // parameters do nothing.
    void AdvancedClick();
    // The page "Advanced" would open now.
    std::optional<TPreviewParams> AdvancedPage() const;

    PreviewsFn Previews = DoPreviews;

    QCheckBox* PreviewBox() const { return previewBox_; }
    QPushButton* AdvancedButton() const { return advancedButton_; }
    TImagePreviewPane* PreviewPane() const { return pane_; }
    // The text of the file name box.
    QString TypedName() const;
    void SetTypedName(const QString& name);

public slots:
    void done(int result) override;

protected:
    // Keeps the parameter set as it is when the dialog appears.
    void setVisible(bool visible) override;

private:
    void TypeChosen(const QString& nameFilter);
    void UpdatePreview();
    int IndexOfNameFilter(const QString& nameFilter) const;

    TImageIO* io_ = nullptr;
    QList<TFilterEntry> entries_;
    QStringList nameFilters_;
    QString defaultExtension_;
    std::optional<TIOParamsVals> saved_;
    QCheckBox* previewBox_ = nullptr;
    QPushButton* advancedButton_ = nullptr;
    TImagePreviewPane* pane_ = nullptr;
};

}  // namespace tovrin
