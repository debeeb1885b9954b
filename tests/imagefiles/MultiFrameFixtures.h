#pragma once
// Picture files with one or more images, written by the format libraries
// themselves (libtiff, libpng, giflib), for the frame and read-out tests here
// and in the file dialog tests.

#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>

#include <csetjmp>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "Bitmap.h"

namespace tovrin::framefixtures {

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)),
                                std::istreambuf_iterator<char>());
}

// ---- TIFF: one directory per page --------------------------------------------

struct TiffPage {
    int width = 1, height = 1;
    bool bilevel = false;  // 1-bit Group 4, WhiteIsZero; else 8-bit RGB, uncompressed
    Rgb colour{0, 0, 0};   // every pixel (bilevel: black when dark, else white)
    int dpi = 0;           // 0: no resolution tags
};

// Writes the pages into `path` (libtiff writes to files only).
inline void WriteTiff(const std::string& path, const std::vector<TiffPage>& pages) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (!t) throw std::runtime_error("libtiff could not create " + path);
    for (const TiffPage& p : pages) {
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(p.width));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(p.height));
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(p.height));
        if (pages.size() > 1) {
            TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        }
        if (p.dpi > 0) {
            TIFFSetField(t, TIFFTAG_XRESOLUTION, float(p.dpi));
            TIFFSetField(t, TIFFTAG_YRESOLUTION, float(p.dpi));
            TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        }
        std::vector<uint8_t> line;
        if (p.bilevel) {
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
            const bool dark = p.colour.r + p.colour.g + p.colour.b < 384;
            line.assign(size_t((p.width + 7) / 8), dark ? 0xFF : 0x00);
        } else {
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
            for (int x = 0; x < p.width; ++x)
                line.insert(line.end(), {p.colour.r, p.colour.g, p.colour.b});
        }
        for (int y = 0; y < p.height; ++y)
            if (TIFFWriteScanline(t, line.data(), uint32_t(y), 0) < 0)
                throw std::runtime_error("libtiff could not write " + path);
        TIFFWriteDirectory(t);
    }
    TIFFClose(t);
}

// ---- PNG ------------------------------------------------------------------------

// A gradient PNG: colourType PNG_COLOR_TYPE_RGB, _RGB_ALPHA or _GRAY at depth 8 or 16.
inline std::vector<uint8_t> EncodePng(int w, int h, int colourType, int depth,
                                      uint32_t pixelsPerMetre = 0) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> out;
    const int channels = colourType == PNG_COLOR_TYPE_RGB         ? 3
                         : colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                                                                  : 1;
    const size_t rowBytes = size_t(w) * channels * (depth / 8);
    std::vector<uint8_t> pixels(rowBytes * size_t(h));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7 + i / rowBytes * 13);
    std::vector<png_bytep> rows;
    for (int y = 0; y < h; ++y) rows.push_back(pixels.data() + rowBytes * size_t(y));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng could not write the fixture");
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep d, png_size_t n) {
            auto* o = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            o->insert(o->end(), d, d + n);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), depth, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (pixelsPerMetre)
        png_set_pHYs(png, info, pixelsPerMetre, pixelsPerMetre, PNG_RESOLUTION_METER);
    png_set_compression_level(png, 0);  // stored: the file size follows the pixel count
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// ---- GIF: an animation ------------------------------------------------------------

struct GifImage {
    int left = 0, top = 0, width = 1, height = 1;
    uint8_t index = 0;     // every pixel takes this palette entry...
    int transparent = -1;  // ...except that this one, when >= 0, is see-through
    int disposal = 0;      // GIF89a disposal method of this image (0..3)
    // Pixels that take `transparent` instead of `index`: every other one when set.
    bool checkerTransparent = false;
};

// A GIF89a animation on a screen of sw x sh with the given global palette
// (2, 4, 8, ... entries).
inline std::vector<uint8_t> EncodeGif(int sw, int sh, const std::vector<Rgb>& palette,
                                      const std::vector<GifImage>& images) {
    std::vector<uint8_t> out;
    int err = 0;
    GifFileType* gif = EGifOpen(
        &out,
        [](GifFileType* g, const GifByteType* d, int n) {
            auto* o = static_cast<std::vector<uint8_t>*>(g->UserData);
            o->insert(o->end(), d, d + n);
            return n;
        },
        &err);
    if (!gif) throw std::runtime_error("giflib could not start the fixture");
    std::vector<GifColorType> colours;
    for (Rgb c : palette) colours.push_back(GifColorType{c.r, c.g, c.b});
    ColorMapObject* map = GifMakeMapObject(int(colours.size()), colours.data());
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, sw, sh, 8, 0, map);
    for (const GifImage& im : images) {
        GraphicsControlBlock gcb{im.disposal, false, 10,
                                 im.transparent >= 0 ? im.transparent : NO_TRANSPARENT_COLOR};
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
        EGifPutImageDesc(gif, im.left, im.top, im.width, im.height, false, nullptr);
        std::vector<GifPixelType> line(size_t(im.width));
        for (int y = 0; y < im.height; ++y) {
            for (int x = 0; x < im.width; ++x)
                line[size_t(x)] =
                    im.checkerTransparent && (x + y) % 2 ? GifPixelType(im.transparent) : im.index;
            EGifPutLine(gif, line.data(), im.width);
        }
    }
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    return out;
}

}  // namespace tovrin::framefixtures
