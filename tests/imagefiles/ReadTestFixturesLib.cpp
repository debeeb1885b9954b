// Files written by the format libraries themselves (libpng, libjpeg, libtiff,
// giflib), for the layouts python3-pil does not write.

#include <cstdio>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>

#include "ReadTestFixtures.h"

namespace tovrin::testing {

namespace {

const Rgb R{255, 0, 0}, G{0, 255, 0}, B{0, 0, 255}, K{0, 0, 0}, W{255, 255, 255}, Y{255, 255, 0};

// Composites colour c at alpha a over white, rounded to nearest. a = 255 gives c back, and a = 0
// gives 255. Over(100, 128) = (12800 + 32385 + 127) / 255 = 177.
uint8_t Over(unsigned c, unsigned a) { return uint8_t((c * a + 255 * (255 - a) + 127) / 255); }

// ---- libpng ----

struct PngOut {
    // Collects everything libpng writes through the custom write callback.
    std::vector<uint8_t> bytes;
};

// Encodes a PNG in memory from one sample per channel, row by row, each already at `depth` bits.
// The palette, tRNS and pHYs chunks are written only when their argument is non-empty or non-zero.
std::vector<uint8_t> EncodePng(int w, int h, int colourType, int depth, bool interlace,
                               const std::vector<uint16_t>& samples, const std::vector<Rgb>& palette = {},
                               const std::vector<uint8_t>& trns = {}, uint32_t ppm = 0) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    PngOut out;
    // `rows` keeps each packed row alive until png_write_image reads it through `ptrs`.
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(h));
    std::vector<png_bytep> ptrs(static_cast<size_t>(h));
    // libpng jumps back here on any error after this point. The structs are freed and the failure
    // becomes an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng could not write the fixture");
    }
    // Chunks are appended to out.bytes by the write callback, and no flush callback is given.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep d, png_size_t n) {
            auto* o = static_cast<PngOut*>(png_get_io_ptr(p));
            o->bytes.insert(o->bytes.end(), d, d + n);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), depth, colourType,
                 interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> plte;
    for (Rgb c : palette) plte.push_back(png_color{c.r, c.g, c.b});
    if (!plte.empty()) png_set_PLTE(png, info, plte.data(), int(plte.size()));
    std::vector<uint8_t> t = trns;
    // Palette entries beyond the tRNS list stay opaque, so indices 3 and 4 of the palette case
    // have alpha 255.
    if (!t.empty()) png_set_tRNS(png, info, t.data(), int(t.size()), nullptr);
    if (ppm) png_set_pHYs(png, info, ppm, ppm, PNG_RESOLUTION_METER);
    // Grey and palette images have one sample per pixel.
    const int channels = colourType == PNG_COLOR_TYPE_RGB         ? 3
                       : colourType == PNG_COLOR_TYPE_RGB_ALPHA   ? 4
                       : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                  : 1;
    const size_t perRow = size_t(w) * channels;
    for (int y = 0; y < h; ++y) {
        std::vector<uint8_t>& r = rows[size_t(y)];
        // Rows round up to whole bytes: 11 one-bit samples take (11 + 7) / 8 = 2 bytes. Zero
        // filling matters because sub-byte samples are ORed in.
        r.assign((perRow * depth + 7) / 8, 0);
        for (size_t i = 0; i < perRow; ++i) {
            const unsigned v = samples.at(size_t(y) * perRow + i);
            // 16-bit samples are stored most significant byte first.
            if (depth == 16) {
                r[2 * i] = uint8_t(v >> 8);
                r[2 * i + 1] = uint8_t(v);
            } else if (depth == 8) {
                r[i] = uint8_t(v);
            } else {
                // Sub-byte samples fill each byte from its high bit. At depth 2, sample 1 starts
                // at bit 2 and shifts left by 8 − 2 − 2 = 4 into byte 0.
                const size_t bit = i * depth;
                r[bit / 8] |= uint8_t(v << (8 - depth - bit % 8));
            }
        }
        ptrs[size_t(y)] = r.data();
    }
    // Header chunks must be written before the image data, and the end chunk after it.
    png_write_info(png, info);
    png_write_image(png, ptrs.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out.bytes;
}

// ---- libjpeg ----

std::vector<uint8_t> EncodeJpeg(int w, int h, J_COLOR_SPACE in, int comps, J_COLOR_SPACE stored,
                                const std::vector<uint8_t>& samples, bool adobe, int unit = 0, int dx = 1,
                                int dy = 1) {
    // Encodes interleaved 8-bit samples given in colour space `in` with `comps` components, and
    // stores them as `stored`. `adobe` decides whether the Adobe marker is written, and unit, dx
    // and dy become the JFIF density.
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long len = 0;
    // libjpeg allocates and grows `buf` itself. `len` holds the size once compression finishes.
    jpeg_mem_dest(&c, &buf, &len);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = comps;
    c.in_color_space = in;
    // jpeg_set_defaults reads the input colour space and component count, so both are set first.
    // jpeg_set_colorspace then chooses the stored components, such as YCCK from CMYK input.
    jpeg_set_defaults(&c);
    jpeg_set_colorspace(&c, stored);
    c.write_Adobe_marker = adobe ? TRUE : FALSE;
    // A sampling factor of 1 on every component means no chroma subsampling, which keeps the
    // smooth gradients within the small tolerances.
    for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    // Density unit 0 gives only an aspect ratio, 1 gives dots per inch and 2 gives dots per
    // centimetre.
    c.density_unit = UINT8(unit);
    c.X_density = UINT16(dx);
    c.Y_density = UINT16(dy);
    // Quality 100 with baseline-limited tables keeps the decoded values close to the input.
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // libjpeg takes non-const rows, and `next_scanline` picks the next row of the interleaved
        // samples.
        JSAMPROW row = const_cast<JSAMPLE*>(samples.data() + size_t(c.next_scanline) * w * comps);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    // The bytes are copied out before the compressor is destroyed and libjpeg's buffer is freed.
    std::vector<uint8_t> out(buf, buf + len);
    jpeg_destroy_compress(&c);
    std::free(buf);
    return out;
}

// ---- libtiff ----

std::vector<uint8_t> EncodeTiff(int w, int h, int tileSide, const std::vector<uint8_t>& rowData,
                                const std::function<void(TIFF*)>& tags) {
    // libtiff writes to a path, so the file goes through a temporary file named by process id, is
    // read back and is then removed.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tovrin-read-fixture-" + std::to_string(::getpid()) + ".tif");
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (!t) throw std::runtime_error("libtiff could not create the fixture");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(w));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(h));
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    if (tileSide) {
        TIFFSetField(t, TIFFTAG_TILEWIDTH, uint32_t(tileSide));
        TIFFSetField(t, TIFFTAG_TILELENGTH, uint32_t(tileSide));
    }
    // The callback sets bits, samples, photometric and compression. This must happen before
    // TIFFScanlineSize, which depends on them.
    tags(t);
    const size_t lineBytes = size_t(TIFFScanlineSize(t));
    if (tileSide) {
        // Each tile is cleared before filling, so rows below the image bottom stay zero. For 20
        // rows in 16-row tiles, the second tile row holds 4 rows of data.
        std::vector<uint8_t> tile(size_t(TIFFTileSize(t)));
        const size_t tileRow = size_t(TIFFTileRowSize(t));
        const size_t pixelBits = lineBytes * 8 / size_t(w);  // whole bytes for w % 8 == 0 only
        for (int ty = 0; ty < h; ty += tileSide)
            for (int tx = 0; tx < w; tx += tileSide) {
                std::fill(tile.begin(), tile.end(), 0);
                // This is the byte offset of the tile's first pixel in a row: tx = 16 at 1 bit per
                // pixel gives 2 bytes.
                const size_t from = size_t(tx) * pixelBits / 8;
                for (int r = 0; r < tileSide && ty + r < h; ++r) {
                    // The copy stops at the end of the row, so a tile reaching past the right edge
                    // keeps zeros there.
                    const size_t n = std::min(tileRow, lineBytes - from);
                    std::copy_n(rowData.begin() + std::ptrdiff_t(size_t(ty + r) * lineBytes + from), n,
                                tile.begin() + std::ptrdiff_t(size_t(r) * tileRow));
                }
                TIFFWriteTile(t, tile.data(), uint32_t(tx), uint32_t(ty), 0, 0);
            }
    } else {
        // Strips are written one scanline at a time in row order, and the rows per strip come from
        // the tags.
        std::vector<uint8_t> line(lineBytes);
        for (int y = 0; y < h; ++y) {
            std::copy_n(rowData.begin() + std::ptrdiff_t(size_t(y) * lineBytes), lineBytes, line.begin());
            TIFFWriteScanline(t, line.data(), uint32_t(y), 0);
        }
    }
    TIFFClose(t);
    // The file is read only after TIFFClose, which finishes writing it.
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

// Packs a 1-bit picture into rows of whole bytes; `onIsWhite` chooses what 1 means.
std::vector<uint8_t> PackBits(const Bitmap& mono, bool onIsWhite) {
    // Rows are padded to whole bytes, with the leftmost pixel in the high bit. With onIsWhite
    // false, a set bit stands for a black pixel, as WhiteIsZero expects.
    const size_t rowBytes = (size_t(mono.width()) + 7) / 8;
    std::vector<uint8_t> out(rowBytes * size_t(mono.height()), 0);
    for (int y = 0; y < mono.height(); ++y)
        for (int x = 0; x < mono.width(); ++x)
            if (mono.bit(x, y) == onIsWhite) out[size_t(y) * rowBytes + x / 8] |= uint8_t(0x80 >> (x % 8));
    return out;
}

// The fixed seed gives the same random 1-bit picture on every run.
Bitmap RandomMono(int w, int h, uint32_t seed) {
    std::mt19937 rng(seed);
    Bitmap b(w, h, PixelFormat::Mono1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.setBit(x, y, rng() & 1);
    return b;
}

// ---- giflib ----

std::vector<uint8_t> EncodeGif(int sw, int sh, const std::vector<Rgb>& global, int left, int top, int w, int h,
                               const std::vector<Rgb>& local, bool interlace, int transparent,
                               const std::vector<uint8_t>& indices) {
    // Writes one image of w by h at (left, top) inside an sw by sh logical screen. An empty colour
    // list means no map of that kind, a negative `transparent` means no graphics control
    // extension, and `indices` are row-major in image coordinates.
    std::vector<uint8_t> out;
    int err = 0;
    // giflib keeps &out as UserData, and the write callback appends every block to it.
    GifFileType* gif = EGifOpen(&out,
                                [](GifFileType* g, const GifByteType* d, int n) {
                                    auto* o = static_cast<std::vector<uint8_t>*>(g->UserData);
                                    o->insert(o->end(), d, d + n);
                                    return n;
                                },
                                &err);
    if (!gif) throw std::runtime_error("giflib could not start the fixture");
    auto makeMap = [](const std::vector<Rgb>& cs) -> ColorMapObject* {
        if (cs.empty()) return nullptr;
        std::vector<GifColorType> colours;
        for (Rgb c : cs) colours.push_back(GifColorType{c.r, c.g, c.b});
        return GifMakeMapObject(int(colours.size()), colours.data());
    };
    ColorMapObject* gmap = makeMap(global);
    ColorMapObject* lmap = makeMap(local);
    // The GIF89a version is needed for the graphics control extension.
    EGifSetGifVersion(gif, true);
    // Colour resolution is 8 bits and the background index is 0.
    EGifPutScreenDesc(gif, sw, sh, 8, 0, gmap);
    if (transparent >= 0) {
        // The fields are the disposal mode, no user input, zero delay and the transparent index.
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, transparent};
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    }
    EGifPutImageDesc(gif, left, top, w, h, interlace, lmap);
    std::vector<int> order;
    if (interlace) {
        // Interlaced images store rows in four passes. For h = 11 the order is 0, 8, 4, 2, 6, 10,
        // 1, 3, 5, 7, 9.
        const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int p = 0; p < 4; ++p)
            for (int y = start[p]; y < h; y += step[p]) order.push_back(y);
    } else {
        for (int y = 0; y < h; ++y) order.push_back(y);
    }
    // EGifPutLine takes rows in file order, so rows are fed in pass order when interlaced.
    for (int y : order) {
        std::vector<GifPixelType> line(indices.begin() + std::ptrdiff_t(y) * w, indices.begin() + std::ptrdiff_t(y + 1) * w);
        EGifPutLine(gif, line.data(), w);
    }
    EGifCloseFile(gif, &err);
    GifFreeMapObject(gmap);
    GifFreeMapObject(lmap);
    return out;
}

}  // namespace

// Cases are built with the format libraries, and each one holds the picture it must decode to.
// Cases keep their insertion order, which the dispatch test relies on when it takes index 2 as
// grey2.png.
std::vector<ReadCase> LibraryCases() {
    std::vector<ReadCase> cases;
    auto add = [&](std::string name, std::vector<uint8_t> bytes, Bitmap expected, int32_t type, int tol = 0,
                   int dpiX = 0, int dpiY = 0) {
        ReadCase c;
        c.name = std::move(name);
        c.bytes = std::move(bytes);
        c.expected = std::move(expected);
        c.fileType = type;
        c.tolerance = tol;
        c.dpiX = dpiX;
        c.dpiY = dpiY;
        cases.push_back(std::move(c));
    };

    // ---- PNG ----
    {  // 16-bit RGB, Adam7
        // Scaling by 257 maps 0 to 255 onto 0 to 65535 exactly, so a reader dropping to 8 bits
        // gets the noise back without error.
        const Bitmap src = Noise(11, 13, 1);
        std::vector<uint16_t> s;
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 11; ++x) {
                const Rgb c = src.pixel(x, y);
                s.insert(s.end(), {uint16_t(c.r * 257), uint16_t(c.g * 257), uint16_t(c.b * 257)});
            }
        add("rgb16-adam7.png", EncodePng(11, 13, PNG_COLOR_TYPE_RGB, 16, true, s), src, ftPNG);
    }
    {  // 1-bit grey, Adam7: stays 1-bit
        // A white pixel (bit true) becomes sample 1, which is white in 1-bit grey PNG.
        const Bitmap src = RandomMono(11, 13, 2);
        std::vector<uint16_t> s;
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 11; ++x) s.push_back(src.bit(x, y));
        add("grey1-adam7.png", EncodePng(11, 13, PNG_COLOR_TYPE_GRAY, 1, true, s), src, ftPNG);
    }
    {  // 2-bit grey
        std::vector<uint16_t> s{0, 1, 2, 3, 3, 2, 1, 0};
        std::vector<Rgb> e;
        // 2-bit grey scales by 85, so 3 becomes 255.
        for (uint16_t v : s) e.push_back(Rgb{uint8_t(v * 85), uint8_t(v * 85), uint8_t(v * 85)});
        add("grey2.png", EncodePng(4, 2, PNG_COLOR_TYPE_GRAY, 2, false, s), Picture(4, 2, e), ftPNG);
    }
    {  // 4-bit palette with tRNS, 5906 pixels per metre = 150 dpi
        const std::vector<Rgb> pal{R, G, B, Y, K};
        const std::vector<uint8_t> trns{255, 0, 128};
        std::vector<uint16_t> s{0, 1, 2, 3, 4, 0, 4, 3, 2, 1, 0, 2};
        std::vector<Rgb> e;
        for (uint16_t i : s) {
            // Index 1 has alpha 0 and shows as white. Blue at alpha 128 becomes (Over(0, 128),
            // Over(0, 128), Over(255, 128)) = (127, 127, 255). 5906 pixels per metre × 0.0254 =
            // 150.01 dpi.
            const unsigned a = i < trns.size() ? trns[i] : 255;
            e.push_back(Rgb{Over(pal[i].r, a), Over(pal[i].g, a), Over(pal[i].b, a)});
        }
        add("palette4-trns.png", EncodePng(6, 2, PNG_COLOR_TYPE_PALETTE, 4, false, s, pal, trns, 5906),
            Picture(6, 2, e), ftPNG, 0, 150, 150);
    }
    {  // 16-bit grey with alpha, Adam7
        // Samples are grey and alpha pairs: 10 opaque, 200 fully transparent and therefore white,
        // and 100 at alpha 128, which gives 177.
        std::vector<uint16_t> s{257 * 10, 65535, 257 * 200, 0, 257 * 100, 257 * 128};
        add("grey-alpha16-adam7.png", EncodePng(3, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, true, s),
            Picture(3, 1, {Rgb{10, 10, 10}, W, Rgb{Over(100, 128), Over(100, 128), Over(100, 128)}}), ftPNG);
    }

    // ---- JPEG: smooth content, quality 100, no subsampling ----
    const int jw = 16, jh = 8;
    // Over the 16 by 8 picture, red runs 0 to 240, green 0 to 224 and blue 128 to 188, all within
    // a byte.
    auto gradient = [](int x, int y) { return Rgb{uint8_t(x * 16), uint8_t(y * 32), uint8_t(128 + x * 4)}; };
    {  // YCCK with an Adobe marker: inverted CMYK as Photoshop writes it
        std::vector<uint8_t> s;
        std::vector<Rgb> e;
        for (int y = 0; y < jh; ++y)
            for (int x = 0; x < jw; ++x) {
                const Rgb c = gradient(x, y);
                // k runs from 255 down to 165 across the 16 columns.
                const unsigned k = 255 - x * 6;  // inverted black: 255 is no ink
                s.insert(s.end(), {c.r, c.g, c.b, uint8_t(k)});
                // The first three samples act as inverted ink, so each channel is scaled by k /
                // 255. At x = 15, red 240 gives (240 × 165 + 127) / 255 = 155.
                e.push_back(Rgb{uint8_t((c.r * k + 127) / 255), uint8_t((c.g * k + 127) / 255),
                                uint8_t((c.b * k + 127) / 255)});
            }
        // The input is CMYK, stored as YCCK with the Adobe marker.
        add("ycck-adobe.jpg", EncodeJpeg(jw, jh, JCS_CMYK, 4, JCS_YCCK, s, true), Picture(jw, jh, e), ftJPEG, 6);
        // The same picture as plain CMYK ink values without an Adobe marker.
        std::vector<uint8_t> plain;
        // Inverting every sample, black included, turns the inverted values into true ink amounts,
        // which must decode to the same picture.
        for (uint8_t v : s) plain.push_back(uint8_t(255 - v));
        add("cmyk-plain.jpg", EncodeJpeg(jw, jh, JCS_CMYK, 4, JCS_CMYK, plain, false), Picture(jw, jh, e), ftJPEG, 6);
    }
    {
        std::vector<uint8_t> s;
        std::vector<Rgb> e;
        for (int y = 0; y < jh; ++y)
            for (int x = 0; x < jw; ++x) {
                const Rgb c = gradient(x, y);
                s.insert(s.end(), {c.r, c.g, c.b});
                e.push_back(c);
            }
        // Dots per centimetre: 59 is 150 dpi.
        add("ycbcr-dpcm.jpg", EncodeJpeg(jw, jh, JCS_RGB, 3, JCS_YCbCr, s, false, 2, 59, 59), Picture(jw, jh, e),
            ftJPEG, 6, 150, 150);
        // RGB is stored without a colour transform, under the .jpe extension.
        add("rgb-stored.jpe", EncodeJpeg(jw, jh, JCS_RGB, 3, JCS_RGB, s, false), Picture(jw, jh, e), ftJPEG, 6);
        std::vector<uint8_t> g;
        std::vector<Rgb> ge;
        for (int y = 0; y < jh; ++y)
            for (int x = 0; x < jw; ++x) {
                // Grey runs up to 15 × 16 + 7 = 247.
                g.push_back(uint8_t(x * 16 + y));
                ge.push_back(Rgb{g.back(), g.back(), g.back()});
            }
        // Density unit 1 is dots per inch, with different horizontal and vertical values.
        add("grey-dpi.jpg", EncodeJpeg(jw, jh, JCS_GRAYSCALE, 1, JCS_GRAYSCALE, g, false, 1, 300, 200),
            Picture(jw, jh, ge), ftJPEG, 4, 300, 200);
    }

    // ---- TIFF ----
    {  // bilevel WhiteIsZero, CCITT Group 4, strips of 4 rows
        // PackBits(src, false) writes black as 1, matching MinIsWhite. The 9 rows split into
        // strips of 4, 4 and 1.
        const Bitmap src = RandomMono(21, 9, 3);
        add("g4-miniswhite.tif", EncodeTiff(21, 9, 0, PackBits(src, false), [](TIFF* t) {
                TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
                TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
                TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
                TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
                TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 4);
                TIFFSetField(t, TIFFTAG_XRESOLUTION, 200.0f);
                TIFFSetField(t, TIFFTAG_YRESOLUTION, 100.0f);
                TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
            }), src, ftTIFF, 0, 200, 100);
    }
    {  // bilevel WhiteIsZero, Group 3 2-D, least significant bit first
        const Bitmap src = RandomMono(19, 5, 4);
        // Resolution is per centimetre: 80 × 2.54 = 203.2 gives 203 dpi, and 40 × 2.54 = 101.6
        // gives 102.
        add("g3-2d-lsb.tiff", EncodeTiff(19, 5, 0, PackBits(src, false), [](TIFF* t) {
                TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
                TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
                TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
                TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX3);
                TIFFSetField(t, TIFFTAG_GROUP3OPTIONS, GROUP3OPT_2DENCODING);
                TIFFSetField(t, TIFFTAG_FILLORDER, FILLORDER_LSB2MSB);
                TIFFSetField(t, TIFFTAG_XRESOLUTION, 80.0f);
                TIFFSetField(t, TIFFTAG_YRESOLUTION, 40.0f);
                TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_CENTIMETER);
            }), src, ftTIFF, 0, 203, 102);
    }
    {  // bilevel BlackIsZero in 16 x 16 tiles, PackBits
        // 48 by 20 in 16-pixel tiles makes 3 by 2 tiles. The width is a multiple of 8, as
        // EncodeTiff's tile copy needs.
        const Bitmap src = RandomMono(48, 20, 5);
        add("tiled-minisblack.tif", EncodeTiff(48, 20, 16, PackBits(src, true), [](TIFF* t) {
                TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
                TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
                TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
                TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
            }), src, ftTIFF);
    }
    {  // 16-bit RGB, LZW
        const Bitmap src = Noise(5, 4, 6);
        std::vector<uint8_t> data;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                const Rgb c = src.pixel(x, y);
                for (uint8_t v : {c.r, c.g, c.b}) {
                    const uint16_t s = uint16_t(v * 257);
                    // Each 16-bit sample is copied in host byte order.
                    data.insert(data.end(), reinterpret_cast<const uint8_t*>(&s), reinterpret_cast<const uint8_t*>(&s) + 2);
                }
            }
        add("rgb16-lzw.tif", EncodeTiff(5, 4, 0, data, [](TIFF* t) {
                TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
                TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
                TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
                TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
            }), src, ftTIFF);
    }
    {  // 8-bit palette, Deflate
        const std::vector<Rgb> pal{R, G, B, Y, K, W};
        std::vector<uint8_t> idx;
        std::vector<Rgb> e;
        std::mt19937 rng(7);
        for (int i = 0; i < 18; ++i) {
            idx.push_back(uint8_t(rng() % 6));
            e.push_back(pal[idx.back()]);
        }
        // For 8-bit palettes, libtiff takes three tables of 256 16-bit entries. The static tables
        // start at zero, so entries 6 to 255 stay black.
        add("palette8-deflate.tif", EncodeTiff(6, 3, 0, idx, [&pal](TIFF* t) {
                static std::vector<uint16_t> r(256), g(256), b(256);
                for (size_t i = 0; i < pal.size(); ++i) {
                    r[i] = uint16_t(pal[i].r * 257);
                    g[i] = uint16_t(pal[i].g * 257);
                    b[i] = uint16_t(pal[i].b * 257);
                }
                TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
                TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
                TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
                TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
                TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
            }), Picture(6, 3, e), ftTIFF);
    }
    {  // RGBA with unassociated alpha: composited on white
        // Alphas are 255, 0, 128 and 255, so green becomes white and blue becomes (127, 127, 255).
        // A tolerance of 1 allows the reader to round differently.
        const std::vector<uint8_t> px{255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 128, 10, 20, 30, 255};
        std::vector<Rgb> e;
        for (size_t i = 0; i < px.size(); i += 4)
            e.push_back(Rgb{Over(px[i], px[i + 3]), Over(px[i + 1], px[i + 3]), Over(px[i + 2], px[i + 3])});
        add("rgba-unassoc.tif", EncodeTiff(2, 2, 0, px, [](TIFF* t) {
                const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
                TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
                TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 4);
                TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
                TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            }), Picture(2, 2, e), ftTIFF, 1);
    }
    {  // JPEG-in-TIFF, YCbCr without subsampling
        // JPEGCOLORMODE_RGB lets libtiff take RGB rows and convert them to YCbCr itself. Sixteen
        // rows per strip puts the whole image in one strip.
        std::vector<uint8_t> data;
        std::vector<Rgb> e;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const Rgb c{uint8_t(x * 16), uint8_t(y * 16), 100};
                data.insert(data.end(), {c.r, c.g, c.b});
                e.push_back(c);
            }
        add("jpeg-ycbcr.tif", EncodeTiff(16, 16, 0, data, [](TIFF* t) {
                TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
                TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
                TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
                TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
                TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, 1, 1);
                TIFFSetField(t, TIFFTAG_JPEGQUALITY, 100);
                TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
                TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 16);
            }), Picture(16, 16, e), ftTIFF, 6);
    }

    // ---- GIF ----
    {  // a frame inside a larger screen, local colour map, transparent index
        // A 3 by 2 frame sits at (2, 1) of a 6 by 5 screen, and its local map replaces the global
        // one. Index 3 is transparent, so the frame's third pixel shows white like the area
        // outside it.
        add("frame-transparent.gif",
            EncodeGif(6, 5, {K, W, R, G}, 2, 1, 3, 2, {R, G, B, Y}, false, 3, {0, 1, 3, 2, 2, 0}),
            Picture(6, 5, {W, W, W, W, W, W, W, W, R, G, W, W, W, W, B, B, R, W, W, W, W, W, W, W, W, W, W, W, W, W}),
            ftGIF);
    }
    {  // interlaced, global colour map only
        // Seed 8 fixes the 55 indices, which must come back row by row after deinterlacing.
        const std::vector<Rgb> pal{R, G, B, Y};
        std::mt19937 rng(8);
        std::vector<uint8_t> idx;
        std::vector<Rgb> e;
        for (int i = 0; i < 5 * 11; ++i) {
            idx.push_back(uint8_t(rng() % 4));
            e.push_back(pal[idx.back()]);
        }
        add("interlaced.gif", EncodeGif(5, 11, pal, 0, 0, 5, 11, {}, true, -1, idx), Picture(5, 11, e), ftGIF);
    }
    // A logical screen too large to show: the image alone is shown.
    add("huge-screen.gif", EncodeGif(65535, 65535, {R, G}, 3, 2, 2, 1, {}, false, -1, {1, 0}), Picture(2, 1, {G, R}),
        ftGIF);
    // The last case's 65535 by 65535 screen must be ignored in favour of its 2 by 1 image.
    return cases;
}

}  // namespace tovrin::testing
