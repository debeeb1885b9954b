#include "Writers.h"
#include "ImageIOError.h"

namespace tovrin {

// Placeholder until this writer is built.
void WriteTiffStream(ByteSink&, const Bitmap&, TIOParamsVals&, const ProgressFn&) {
    throw ImageIOError("TiffWriter: not available yet");
}

}  // namespace tovrin
