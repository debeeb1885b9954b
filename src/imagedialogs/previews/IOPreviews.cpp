#include "IOPreviews.h"

#include "ImageIO.h"

namespace tovrin {

bool DoPreviews(TImageIO& io, TPreviewParamsSet pages, QWidget*) {
    return io.AttachedBitmap() && !pages.empty() && false;
}

}  // namespace tovrin
