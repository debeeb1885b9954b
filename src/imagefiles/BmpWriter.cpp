#include "Writers.h"
#include "ImageIOError.h"

namespace tovrin {

// Placeholder until this writer is built.
void BMPWriteStream(ByteSink&, const Bitmap&, TIOParamsVals&, const ProgressFn&) {
    throw ImageIOError("BmpWriter: not available yet");
}

}  // namespace tovrin
