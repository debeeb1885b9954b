#include "Writers.h"
#include "ImageIOError.h"

namespace tovrin {

// Placeholder until this writer is built.
void WritePngStream(ByteSink&, const Bitmap&, TIOParamsVals&, const ProgressFn&) {
    throw ImageIOError("PngWriter: not available yet");
}

}  // namespace tovrin
