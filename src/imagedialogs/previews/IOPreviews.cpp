#include "IOPreviews.h"

#include "IOPreviewsForm.h"
#include "ImageIO.h"
#include "PreviewRules.h"

namespace tovrin {

bool DoPreviews(TImageIO& io, TPreviewParamsSet pages, QWidget* parent) {
    if (!io.AttachedBitmap()) return false;
    if (previews::PagesToShow(pages, io.Params.FileType).empty()) return false;
    TfIOPreviews dialog(io, pages, parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace tovrin
