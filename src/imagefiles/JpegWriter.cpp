// JPEG writer through libjpeg. libjpeg reports errors by calling error_exit,
// which must not return; ours longjmps back to the one function that drives
// the compressor, so no C++ object lives between setjmp and longjmp.

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "ImageIOError.h"
#include "Writers.h"

namespace tovrin {

namespace {

constexpr size_t kOutBufferBytes = 64 * 1024;
// A marker segment's length field is 16 bits and counts itself.
constexpr size_t kMaxMarkerBytes = 65533;

struct ErrorManager {
    jpeg_error_mgr pub;  // first, so libjpeg's pointer is also ours
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings (corrupt-data notices and the like) are not shown.
void OnMessage(j_common_ptr, int) {}

struct Destination {
    jpeg_destination_mgr pub;  // first, as for the error manager
    ByteSink* out;
    JOCTET buffer[kOutBufferBytes];
};

void InitDestination(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<Destination*>(cinfo->dest);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = kOutBufferBytes;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<Destination*>(cinfo->dest);
    d->out->write(d->buffer, kOutBufferBytes);
    if (d->out->failed()) ERREXIT(cinfo, JERR_FILE_WRITE);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = kOutBufferBytes;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    auto* d = reinterpret_cast<Destination*>(cinfo->dest);
    d->out->write(d->buffer, kOutBufferBytes - d->pub.free_in_buffer);
    if (d->out->failed()) ERREXIT(cinfo, JERR_FILE_WRITE);
}

J_COLOR_SPACE OutputSpace(TIOJPEGColorspace cs) {
    switch (cs) {
    case ioJPEG_RGB: return JCS_RGB;
    case ioJPEG_GRAYLEV: return JCS_GRAYSCALE;
    case ioJPEG_CMYK: return JCS_CMYK;
    case ioJPEG_YCbCrK: return JCS_YCCK;
    default: return JCS_YCbCr;
    }
}

J_DCT_METHOD DctMethod(TIOJPEGDctMethod m) {
    switch (m) {
    case ioJPEG_IFAST: return JDCT_IFAST;
    case ioJPEG_FLOAT: return JDCT_FLOAT;
    default: return JDCT_ISLOW;
    }
}

// Fills one scanline: red, green, blue, or four components for CMYK/YCCK.
// libjpeg marks four-component files with an Adobe APP14 segment, and readers
// take such data as inverted (Adobe) CMYK, so 255 means no ink, and turn it back
// into RGB as red = (255 - cyan) * (255 - black) / 255. Black therefore takes
// 255 - max(r, g, b) and each colour ink the rest, so that product gives the
// colour back.
void FillRow(const Bitmap& bmp, int y, bool cmyk, JSAMPLE* d) {
    const int w = bmp.width();
    const bool mono = bmp.format() == PixelFormat::Mono1;
    const uint8_t* src = bmp.row(y);
    for (int x = 0; x < w; ++x) {
        uint8_t r, g, b;
        if (mono) {
            const Rgb c = bmp.monoPalette[(src[x >> 3] >> (7 - (x & 7))) & 1];
            r = c.r, g = c.g, b = c.b;
        } else {
            b = src[3 * x], g = src[3 * x + 1], r = src[3 * x + 2];
        }
        if (cmyk) {
            const int mx = std::max({r, g, b});
            const auto ink = [mx](int v) { return mx ? JSAMPLE((v * 255 + mx / 2) / mx) : JSAMPLE(255); };
            *d++ = ink(r);
            *d++ = ink(g);
            *d++ = ink(b);
            *d++ = JSAMPLE(mx);
        } else {
            *d++ = r;
            *d++ = g;
            *d++ = b;
        }
    }
}

struct Job {
    const Bitmap* bmp;
    const TIOParamsVals* params;
    JSAMPLE* row;  // one scanline, sized by the caller
    const ProgressFn* progress;
};

// Drives libjpeg. Returns false with err.message set when libjpeg failed;
// the compressor is destroyed either way.
bool Compress(jpeg_compress_struct& cinfo, ErrorManager& err, Destination& dest, const Job& job) {
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    cinfo.dest = &dest.pub;
    dest.pub.init_destination = InitDestination;
    dest.pub.empty_output_buffer = EmptyOutputBuffer;
    dest.pub.term_destination = TermDestination;

    const TIOParamsVals& p = *job.params;
    const Bitmap& bmp = *job.bmp;
    const bool cmyk = p.JPEG_ColorSpace == ioJPEG_CMYK || p.JPEG_ColorSpace == ioJPEG_YCbCrK;
    cinfo.image_width = JDIMENSION(bmp.width());
    cinfo.image_height = JDIMENSION(bmp.height());
    cinfo.input_components = cmyk ? 4 : 3;
    cinfo.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, OutputSpace(p.JPEG_ColorSpace));
    // JFIF forbids a zero density; without a resolution the library's 1:1
    // aspect ratio stays.
    if (p.DpiX > 0 && p.DpiY > 0) {
        cinfo.density_unit = 1;  // dots per inch
        cinfo.X_density = UINT16(std::min(p.DpiX, 65535));
        cinfo.Y_density = UINT16(std::min(p.DpiY, 65535));
    }
    cinfo.dct_method = DctMethod(p.JPEG_DCTMethod);
    cinfo.optimize_coding = p.JPEG_OptimalHuffman ? TRUE : FALSE;
    cinfo.smoothing_factor = std::clamp(p.JPEG_Smooth, 0, 100);
    jpeg_set_quality(&cinfo, p.JPEG_Quality, TRUE);
    if (p.JPEG_Progressive) jpeg_simple_progression(&cinfo);

    jpeg_start_compress(&cinfo, TRUE);
    for (const JpegMarker& m : p.JPEG_MarkerList) {
        // Only application segments and comments can be carried; any other
        // marker type (or an oversized one) would make the file unreadable.
        const bool carried = (m.type >= JPEG_APP0 && m.type <= JPEG_APP0 + 15) || m.type == JPEG_COM;
        if (carried && m.data.size() <= kMaxMarkerBytes)
            jpeg_write_marker(&cinfo, m.type, m.data.data(), unsigned(m.data.size()));
    }

    PercentProgress prog(*job.progress, bmp.height());
    prog.step(0);
    JSAMPROW rows[1] = {job.row};
    while (cinfo.next_scanline < cinfo.image_height) {
        FillRow(bmp, int(cinfo.next_scanline), cmyk, job.row);
        jpeg_write_scanlines(&cinfo, rows, 1);
        prog.step(cinfo.next_scanline);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

void WriteJpegStream(ByteSink& out, const Bitmap& bmp, TIOParamsVals& params, const ProgressFn& progress) {
    std::vector<JSAMPLE> row(size_t(bmp.width()) * 4);
    auto dest = std::make_unique<Destination>();
    dest->out = &out;
    ErrorManager err{};
    jpeg_compress_struct cinfo{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    const Job job{&bmp, &params, row.data(), &progress};
    if (!Compress(cinfo, err, *dest, job)) {
        if (out.failed()) return;  // the caller reports the short write
        throw ImageIOError(std::string("JPEG: ") + err.message);
    }
}

}  // namespace tovrin
