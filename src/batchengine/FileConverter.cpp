#include "FileConverter.h"

#include <chrono>
#include <exception>
#include <new>
#include <string>

#include "Drawing.h"
#include "ImageIOError.h"
#include "RenderDrawing.h"

namespace tovrin::batchengine {

namespace {

// The message of a failed file, naming it.
std::string ErrorText(const BatchJob& job, const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return job.input + ": Out of memory.";
    } catch (const dxf::LoadError& e) {
        return e.what();  // names the file and the line itself
    } catch (const std::exception& e) {
        return job.input + ": " + e.what();
    } catch (...) {
        return job.input + ": unexpected error";
    }
}

}  // namespace

BatchResult FileConverter::Convert(const BatchJob& job, size_t index) {
    const auto start = std::chrono::steady_clock::now();
    BatchResult r;
    r.index = index;
    r.input = job.input;
    r.output = job.output;
    try {
        // A fresh drawing, so the reader starts with "." as the decimal separator
        // and no block context: the program's one reader would carry both over
        // from the file before, which would make a file's picture depend on the
        // worker and the order it was converted in.
        dxf::Drawing drawing;
        dxf::LoadDrawing(drawing, job.input);
        r.skipped = drawing.SkippedCodes;

        ProgramSettings settings = base_.settings;
        render::RenderState state;
        // The workers already keep the cores busy; a second paint thread each
        // would only make them wait for one another.
        render::RenderDrawing(drawing, settings, state, bitmap_, base_.viewWidth, base_.viewHeight,
                              render::PaintThreads::One);
        r.width = bitmap_.width();
        r.height = bitmap_.height();
        r.window = state.window;
        r.scaleX = state.view.ScaleX;
        r.scaleY = state.view.ScaleY;

        io_.Params = base_.params;
        io_.Params.DpiX = settings.DpiX;
        io_.Params.DpiY = settings.DpiY;
        io_.AttachBitmap(&bitmap_);
        io_.SaveToFile(job.output);
        io_.AttachBitmap(nullptr);
        if (io_.Aborting)
            throw ImageIOError("Cannot write file " + job.output +
                               ": no writer for the extension \"" + LowerExtension(job.output) +
                               "\"");
        r.ok = true;
    } catch (...) {
        r.ok = false;
        try {
            r.error = ErrorText(job, std::current_exception());
        } catch (...) {
            r.error = "Out of memory.";  // no room even for the message
        }
    }
    io_.AttachBitmap(nullptr);
    r.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return r;
}

}  // namespace tovrin::batchengine
