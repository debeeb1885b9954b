#include "Writers.h"
#include "ImageIOError.h"

namespace tovrin {

// Placeholder until this writer is built.
void WriteJpegStream(ByteSink&, const Bitmap&, TIOParamsVals&, const ProgressFn&) {
    throw ImageIOError("JpegWriter: not available yet");
}

}  // namespace tovrin
