#include "ImageIO.h"

#include <algorithm>
#include <atomic>
#include <cctype>

#include "ByteSink.h"
#include "ImageIOError.h"
#include "ImageReaders.h"
#include "Writers.h"

namespace tovrin {

namespace {

std::atomic<bool> gGifEncoderInstalled{false};

using WriterFn = void (*)(ByteSink&, const Bitmap&, TIOParamsVals&, const ProgressFn&);

WriterFn WriterForExtension(const std::string& ext) {
    struct Entry {
        const char* ext;
        WriterFn fn;
    };
    static const Entry table[] = {
        {".jpg", WriteJpegStream}, {".jpeg", WriteJpegStream}, {".jpe", WriteJpegStream},
        {".pcx", WritePcxStream},  {".gif", WriteGifStream},   {".tif", WriteTiffStream},
        {".tiff", WriteTiffStream}, {".png", WritePngStream},  {".bmp", BMPWriteStream},
        {".dib", BMPWriteStream},  {".rle", BMPWriteStream},   {".tga", WriteTGAStream},
        {".targa", WriteTGAStream}, {".vda", WriteTGAStream},  {".icb", WriteTGAStream},
        {".vst", WriteTGAStream},  {".win", WriteTGAStream},   {".pxm", WritePnmStream},
        {".pbm", WritePnmStream},  {".pgm", WritePnmStream},   {".ppm", WritePnmStream},
    };
    for (const Entry& e : table)
        if (ext == e.ext) {
            if (e.fn == WriteGifStream && !gGifEncoderInstalled) return nullptr;
            return e.fn;
        }
    return nullptr;
}

}  // namespace

std::string LowerExtension(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = name.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

void TImageIO::InstallGifEncoder() { gGifEncoderInstalled = true; }
bool TImageIO::GifEncoderInstalled() { return gGifEncoderInstalled; }

void TImageIO::SaveToFile(const std::string& name) {
    Aborting = false;
    const WriterFn writer = WriterForExtension(LowerExtension(name));
    if (!writer || !bitmap_) {
        Aborting = true;
        return;
    }
    SafeFileWriter file(name);
    writer(file.sink(), *bitmap_, Params, OnProgress);
    if (file.sink().failed()) {
        Aborting = true;
        throw ImageIOError("Cannot write file " + name + " (disk full or write error)");
    }
    file.commit();
}

void TImageIO::LoadFromFile(const std::string& name) {
    Bitmap loaded = ReadImageFile(name, Params, OnProgress);
    if (bitmap_) *bitmap_ = std::move(loaded);
}

}  // namespace tovrin
