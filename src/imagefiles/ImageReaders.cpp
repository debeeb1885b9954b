#include "ImageReaders.h"
#include "ImageIOError.h"

namespace tovrin {

// Placeholder until the readers are built.
Bitmap ReadImageFile(const std::string& path, TIOParamsVals&, const ProgressFn&) {
    throw ImageIOError("Cannot read " + path + ": raster readers not available yet");
}

}  // namespace tovrin
