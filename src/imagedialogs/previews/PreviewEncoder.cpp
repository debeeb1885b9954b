#include "PreviewEncoder.h"

#include <cstring>
#include <new>
#include <vector>

#include "ByteSink.h"
#include "ColorReduce.h"
#include "ImageIO.h"
#include "ImageReaders.h"
#include "PreviewRules.h"
#include "Writers.h"

namespace tovrin::previews {

namespace {

using WriterFn = void (*)(ByteSink&, const Bitmap&, TIOParamsVals&, const ProgressFn&);

WriterFn WriterFor(TPreviewParams page) {
    switch (page) {
    case ppJPEG:
        return WriteJpegStream;
    case ppTIFF:
        return WriteTiffStream;
    case ppGIF:
        return WriteGifStream;
    case ppBMP:
        return BMPWriteStream;
    case ppPCX:
        return WritePcxStream;
    case ppPNG:
        return WritePngStream;
    case ppTGA:
        return WriteTGAStream;
    case ppALL:
    case ppAUTO:
        break;
    }
    return nullptr;
}

// Counts what the writer produces and keeps the bytes only when they are to be
// decoded again: an uncompressed 24-bit TIFF of a large drawing is tens of
// megabytes that nobody needs. A superseded job makes every further write fail,
// which the writers treat like a full disk and stop at.
class PreviewSink : public ByteSink {
public:
    PreviewSink(bool keep, const CancelFn& cancelled) : keep_(keep), cancelled_(cancelled) {}
    std::vector<uint8_t> bytes;

protected:
    bool doWrite(const void* data, size_t size) override {
        if (cancelled_ && cancelled_()) return false;
        if (keep_) {
            const auto* p = static_cast<const uint8_t*>(data);
            bytes.insert(bytes.end(), p, p + size);
        }
        return true;
    }
    bool doPatch(uint64_t offset, const void* data, size_t size) override {
        if (keep_) std::memcpy(bytes.data() + offset, data, size);
        return true;
    }

private:
    bool keep_;
    const CancelFn& cancelled_;
};

// The picture reduced as the palette writers reduce it, for a file our own
// readers do not take back (1-bit Targa files).
Bitmap ReducedPicture(const Bitmap& original, int colours) {
    const ReducedImage reduced =
        colours == 2 ? ReduceTo1Bit(original) : ReduceColors(original, colours);
    Bitmap out(reduced.width, reduced.height, PixelFormat::Bgr24);
    for (int y = 0; y < out.height(); ++y) {
        uint8_t* row = out.row(y);
        for (int x = 0; x < out.width(); ++x) {
            const Rgb c = reduced.palette[reduced.at(x, y)];
            row[3 * x] = c.b;
            row[3 * x + 1] = c.g;
            row[3 * x + 2] = c.r;
        }
    }
    return out;
}

TPreviewOutcome Failed(std::string message) {
    TPreviewOutcome o;
    o.error = std::move(message);
    return o;
}

}  // namespace

TPreviewOutcome EncodePreview(const Bitmap& original, TPreviewParams page, TIOParamsVals values,
                              const CancelFn& cancelled,
                              const std::function<void(int percent)>& progress) {
    const WriterFn writer = WriterFor(page);
    if (!writer) return Failed("no writer for this page");
    if (original.empty()) return Failed("there is no picture to preview");
    if (page == ppGIF && !TImageIO::GifEncoderInstalled())
        return Failed("GIF writing is not available");

    const bool decode = OutcomeDiffers(page, values);
    // Writing is most of the work; decoding again takes the last fifth.
    const int writeShare = decode ? 80 : 100;
    const ProgressFn writeProgress = [&](int percent) {
        if (progress) progress(percent * writeShare / 100);
    };

    PreviewSink sink(decode, cancelled);
    try {
        writer(sink, original, values, writeProgress);
    } catch (const std::bad_alloc&) {
        return Failed("out of memory");
    } catch (const std::exception& e) {
        return Failed(e.what());
    }
    if (cancelled && cancelled()) return {};
    if (sink.failed()) return Failed("the writer stopped before the end");

    TPreviewOutcome outcome;
    outcome.compressedBytes = sink.position();
    if (!decode) {
        outcome.resultIsOriginal = true;
        if (progress) progress(100);
        return outcome;
    }
    try {
        // The reader fills a parameter set of its own; the dialog's stays as it is.
        TIOParamsVals scratch;
        const ProgressFn readProgress = [&](int percent) {
            if (progress) progress(writeShare + percent * (100 - writeShare) / 100);
        };
        outcome.result =
            ReadImageMemory(sink.bytes.data(), sink.bytes.size(),
                            std::string("preview") + PageExtension(page), scratch, readProgress);
    } catch (const std::bad_alloc&) {
        return Failed("out of memory");
    } catch (const std::exception& e) {
        const int colours = ReducedColours(page, values);
        if (colours == 0) return Failed(e.what());
        try {
            outcome.result = ReducedPicture(original, colours);
        } catch (const std::bad_alloc&) {
            return Failed("out of memory");
        }
    }
    return outcome;
}

}  // namespace tovrin::previews
