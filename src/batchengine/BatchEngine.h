#pragma once
// The batch conversion engine: converts a list of files on every core, one
// worker thread per core, and hands the results back in list order.
//
// Each worker has its own reader state and drawing, its own copy of the settings
// and parameters, its own bitmap and image component, and paints on its own
// thread alone. A file's output is the same byte for byte whichever worker
// converts it and whatever it converted before: every file is read into a fresh
// drawing, so the decimal separator and block context that the program's reader
// carries from one load to the next start anew with each file ("." and no block).

#include <vector>

#include "BatchJob.h"
#include "BatchScheduler.h"

namespace tovrin::batchengine {

// Converts `jobs` with `settings` and returns when every started file has been
// delivered. Both callbacks run on the thread that called RunBatch, one call at a
// time, while the workers go on with the next files; they may take their time (a
// window posts each result to its own thread) and may set the stop flag. A file
// that fails is reported through its result and the run goes on. Outputs are
// written through a temporary file renamed into place when complete, so a stopped
// or failed run leaves no half-written file. Output folders are not created here,
// and ".gif" outputs need the GIF encoder installed first
// (TImageIO::InstallGifEncoder, which the program and the converter do at start-up).
// An exception thrown by a callback stops the run: the workers finish the files
// they hold, and the exception is passed on once they have ended.
BatchSummary RunBatch(const std::vector<BatchJob>& jobs, const BatchSettings& settings,
                      const BatchCallbacks& callbacks = {}, const BatchOptions& options = {});

}  // namespace tovrin::batchengine
