#pragma once
// The conversion of one file, as one worker of a batch run does it: open through
// the reader, render with the run's settings (no dialogs), write by the output's
// extension.

#include <cstddef>

#include "BatchJob.h"
#include "Bitmap.h"
#include "ImageIO.h"

namespace tovrin::batchengine {

// One worker's tools; used by one thread at a time, never shared. It keeps its
// bitmap and image component from file to file (a bitmap of the same size is
// painted over in place), but every file starts from a fresh drawing and from the
// run's settings and parameters, so what it writes for a file does not depend on
// the files it converted before.
class FileConverter {
public:
    explicit FileConverter(const BatchSettings& settings) : base_(settings) {}
    FileConverter(const FileConverter&) = delete;
    FileConverter& operator=(const FileConverter&) = delete;

    // Converts job `index`; never throws. A file that cannot be read, rendered or
    // written comes back with ok false and a message naming it; nothing is left at
    // the output then (the writers write through a temporary file and rename it
    // only when complete), and an existing output stays as it was.
    BatchResult Convert(const BatchJob& job, size_t index);

private:
    const BatchSettings& base_;
    Bitmap bitmap_;
    TImageIO io_;
};

}  // namespace tovrin::batchengine
