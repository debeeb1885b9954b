#pragma once
// The image input/output component: saves the attached bitmap by extension and
// loads raster files into it, with the parameter set the writers and readers share.

#include <cstdint>
#include <functional>
#include <string>

#include "Bitmap.h"
#include "IOParams.h"

namespace tovrin {

// Percentages 0..100 while a reader or writer works.
using ProgressFn = std::function<void(int percent)>;

// Turns "step i of n" into percentages, calling the callback only when the
// percentage changes (a writer reports per row; the callback may repaint).
class PercentProgress {
public:
    PercentProgress(const ProgressFn& fn, int64_t steps) : fn_(fn), steps_(steps > 0 ? steps : 1) {}
    void step(int64_t done) {
        if (!fn_) return;
        const int pct = int(done * 100 / steps_);
        if (pct != last_) fn_(last_ = pct);
    }

private:
    const ProgressFn& fn_;
    int64_t steps_;
    int last_ = -1;
};

class TImageIO {
public:
    TIOParamsVals Params;
    // Set when the last SaveToFile wrote nothing because no writer knows the
    // extension, or a writer stopped on a short write.
    bool Aborting = false;
    ProgressFn OnProgress;

    // The bitmap that SaveToFile writes and LoadFromFile replaces (not owned).
    void AttachBitmap(Bitmap* bmp) { bitmap_ = bmp; }
    Bitmap* AttachedBitmap() const { return bitmap_; }

    // Writes the attached bitmap in the format its lower-cased extension selects.
    // Unknown extension: nothing is written, Aborting is set, no exception.
    // I/O failures throw ImageIOError naming the file; the file is written through a
    // temporary file, so a failed write leaves any existing file untouched.
    void SaveToFile(const std::string& name);

    // Reads a raster file into the attached bitmap (24-bit, or 1-bit for bilevel
    // files) and fills Params' width, height, dpi and file type. Throws
    // ImageIOError naming the file when it cannot be read; the bitmap is then
    // unchanged.
    void LoadFromFile(const std::string& name);

    // Installs the GIF encoder; until then ".gif" has no writer (the program's
    // start-up installs it).
    static void InstallGifEncoder();
    static bool GifEncoderInstalled();

private:
    Bitmap* bitmap_ = nullptr;
};

// The lower-cased extension of a file name, including the dot ("" when none).
std::string LowerExtension(const std::string& name);

}  // namespace tovrin
