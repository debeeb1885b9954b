#include "ImageIO.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <new>

#include "ByteSink.h"
#include "GifCoder.h"
#include "ImageIOError.h"
#include "ImageReaders.h"
#include "Writers.h"

namespace tovrin {

namespace {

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
            if (e.fn == WriteGifStream && !TImageIO::GifEncoderInstalled()) return nullptr;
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

void TImageIO::InstallGifEncoder() { DefGIF_LZWCOMPFUNC = GIFNONLZWCompress; }
bool TImageIO::GifEncoderInstalled() { return DefGIF_LZWCOMPFUNC != nullptr; }

void TImageIO::SaveToFile(const std::string& name) {
    Aborting = false;
    const WriterFn writer = WriterForExtension(LowerExtension(name));
    if (!writer || !bitmap_) {
        Aborting = true;
        return;
    }
    // No format stores a picture without pixels (JPEG and PNG forbid it), so
    // refuse it here, before a file is created.
    if (bitmap_->empty())
        throw ImageIOError("Cannot write file " + name + ": the picture is empty");
    // Bitmap holds only the two depths every writer takes (24-bit and 1-bit),
    // so no conversion to 24 bits is needed here.
    SafeFileWriter file(name);
    try {
        writer(file.sink(), *bitmap_, Params, OnProgress);
    } catch (const std::bad_alloc&) {
        throw ImageIOError("Cannot write file " + name + ": out of memory");
    } catch (const std::exception& e) {
        // Writers see only a sink; the name is added here.
        throw ImageIOError("Cannot write file " + name + ": " + e.what());
    }
    if (file.sink().failed()) {
        Aborting = true;
        throw CannotWriteFile(name, file.sink().errorNumber());
    }
    file.commit();
}

void TImageIO::LoadFromFile(const std::string& name) {
    Bitmap loaded = ReadImageFile(name, Params, OnProgress);
    if (bitmap_) *bitmap_ = std::move(loaded);
}

}  // namespace tovrin
