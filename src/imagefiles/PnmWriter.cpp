#include "Writers.h"
#include "ImageIOError.h"

namespace tovrin {

// Placeholder until this writer is built.
void WritePnmStream(ByteSink&, const Bitmap&, TIOParamsVals&, const ProgressFn&) {
    throw ImageIOError("PnmWriter: not available yet");
}

}  // namespace tovrin
