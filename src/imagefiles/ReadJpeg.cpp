// JPEG through libjpeg: greyscale, YCbCr/RGB (converted by the library), and
// CMYK/YCCK converted here. Files with an Adobe APP14 marker store CMYK inverted
// (as Photoshop writes it), others store plain ink values.

#include <cstdio>
#include <csetjmp>
#include <cstring>

#include <jpeglib.h>

#include "ReaderUtil.h"

namespace tovrin::readers {

namespace {

// Progressive files can hold any number of scans; corrupt or hostile ones with
// thousands take minutes to decode, so more than this is refused.
constexpr int kMaxScans = 1000;

struct ErrorMgr {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorMgr*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings (corrupt data the library recovers from, a file cut short) are not
// shown; the library fills what is missing.
void OnOutputMessage(j_common_ptr) {}

void OnProgress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
        auto* err = reinterpret_cast<ErrorMgr*>(cinfo->err);
        std::snprintf(err->message, sizeof err->message, "too many scans");
        std::longjmp(err->jump, 1);
    }
}

struct JpegHolder {
    jpeg_decompress_struct cinfo;
    ErrorMgr err;
    jpeg_progress_mgr progress;
    bool created = false;
    ~JpegHolder() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

// The libjpeg calls; a library error longjmps back here and returns false.
bool DecodeJpeg(JpegHolder& j, const uint8_t* data, size_t size, ReadContext& ctx, Bitmap& bmp,
                std::vector<uint8_t>& line) {
    if (setjmp(j.err.jump)) return false;
    jpeg_create_decompress(&j.cinfo);
    j.created = true;
    j.progress.progress_monitor = OnProgress;
    j.cinfo.progress = &j.progress;
    jpeg_mem_src(&j.cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&j.cinfo, TRUE);

    jpeg_decompress_struct& c = j.cinfo;
    ctx.checkSize(c.image_width, c.image_height);
    // Density unit 1: dots per inch, 2: dots per centimetre, 0: aspect ratio only.
    if (c.density_unit == 1) {
        ctx.dpiX = c.X_density;
        ctx.dpiY = c.Y_density;
    } else if (c.density_unit == 2) {
        ctx.dpiX = int32_t(c.X_density * 2.54 + 0.5);
        ctx.dpiY = int32_t(c.Y_density * 2.54 + 0.5);
    }
    ctx.bitsPerSample = 8;
    ctx.samplesPerPixel = c.num_components;
    ctx.colorMap.clear();

    const bool cmyk = c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK;
    if (c.jpeg_color_space == JCS_GRAYSCALE) c.out_color_space = JCS_GRAYSCALE;
    else if (cmyk) c.out_color_space = JCS_CMYK;
    else c.out_color_space = JCS_RGB;
    const bool inverted = cmyk && c.saw_Adobe_marker;

    jpeg_start_decompress(&c);
    if (c.output_width != c.image_width || c.output_height != c.image_height)
        ctx.fail("unexpected output size");
    const int w = int(c.output_width), h = int(c.output_height);
    const int comps = c.output_components;
    bmp = ctx.makeBitmap(w, h, PixelFormat::Bgr24);
    line.resize(size_t(w) * comps);
    while (c.output_scanline < c.output_height) {
        const int y = int(c.output_scanline);
        JSAMPROW row = line.data();
        if (jpeg_read_scanlines(&c, &row, 1) != 1) break;
        uint8_t* d = bmp.row(y);
        const uint8_t* s = line.data();
        for (int x = 0; x < w; ++x) {
            uint8_t* p = d + 3 * size_t(x);
            if (comps == 1) {
                p[0] = p[1] = p[2] = s[x];
            } else if (comps == 3) {
                p[0] = s[3 * x + 2], p[1] = s[3 * x + 1], p[2] = s[3 * x];
            } else {
                // Colour = (1 - ink) x (1 - black); inverted files already hold 1 - ink.
                const uint8_t* q = s + 4 * size_t(x);
                unsigned cc = q[0], m = q[1], yy = q[2], k = q[3];
                if (!inverted) cc = 255 - cc, m = 255 - m, yy = 255 - yy, k = 255 - k;
                p[2] = uint8_t((cc * k + 127) / 255);
                p[1] = uint8_t((m * k + 127) / 255);
                p[0] = uint8_t((yy * k + 127) / 255);
            }
        }
        ctx.rows(y + 1, h);
    }
    jpeg_finish_decompress(&c);
    return true;
}

}  // namespace

Bitmap ReadJpeg(const uint8_t* data, size_t size, ReadContext& ctx) {
    if (size == 0) ctx.fail("empty JPEG data");
    JpegHolder j;
    j.cinfo.err = jpeg_std_error(&j.err.pub);
    j.err.pub.error_exit = OnErrorExit;
    j.err.pub.output_message = OnOutputMessage;
    j.err.message[0] = '\0';
    Bitmap bmp;
    std::vector<uint8_t> line;
    if (!DecodeJpeg(j, data, size, ctx, bmp, line)) ctx.fail(j.err.message);
    return bmp;
}

}  // namespace tovrin::readers
