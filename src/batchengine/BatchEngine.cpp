#include "BatchEngine.h"

#include <memory>

#include "FileConverter.h"

namespace tovrin::batchengine {

BatchSummary RunBatch(const std::vector<BatchJob>& jobs, const BatchSettings& settings,
                      const BatchCallbacks& callbacks, const BatchOptions& options) {
    const auto makeWorker = [&]() -> WorkerFn {
        auto converter = std::make_shared<FileConverter>(settings);
        return [converter, &jobs](size_t index) { return converter->Convert(jobs[index], index); };
    };
    return RunScheduled(jobs.size(), makeWorker, callbacks, options);
}

}  // namespace tovrin::batchengine
