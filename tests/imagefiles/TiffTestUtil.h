/*
 * Decodes a TIFF held in a byte vector with libtiff, without touching the file system. Read opens
 * the bytes through the MemFile callbacks and returns the header fields, every raw scanline and,
 * when asked, an RGBA rendering in a Decoded. For the length of each call it installs Collect as
 * libtiff's error and warning handler. Messages then holds only what libtiff reported during the
 * most recent Read, because Read clears it at the start.
 */
#pragma once
// Reads TIFF bytes back with libtiff for the writer's tests.

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace tifftest {

// libtiff's warnings and errors while reading; a clean file produces none.
inline std::vector<std::string>& Messages() {
    static std::vector<std::string> m;
    return m;
}

inline void Collect(const char* module, const char* fmt, va_list ap) {
    char buf[512];
    // vsnprintf cuts longer messages to 511 characters plus the terminator, so a long libtiff
    // message is kept truncated rather than overflowing.
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    Messages().push_back(std::string(module ? module : "") + ": " + buf);
}

// A read cursor over a borrowed vector; the vector must outlive any TIFF handle opened on it.
struct MemFile {
    const std::vector<uint8_t>* data;
    uint64_t pos = 0;
};

inline tsize_t ReadProc(thandle_t h, tdata_t buf, tsize_t size) {
    auto* f = static_cast<MemFile*>(h);
    // At or past the end it reports zero bytes read; otherwise it copies as much as is left, at
    // most size bytes.
    if (f->pos >= f->data->size()) return 0;
    const size_t n = std::min<size_t>(size_t(size), f->data->size() - f->pos);
    std::memcpy(buf, f->data->data() + f->pos, n);
    f->pos += n;
    return tsize_t(n);
}
// The handle is opened read-only, so every write reports zero bytes written.
inline tsize_t WriteProc(thandle_t, tdata_t, tsize_t) { return 0; }
inline toff_t SeekProc(thandle_t h, toff_t off, int whence) {
    auto* f = static_cast<MemFile*>(h);
    if (whence == SEEK_SET) f->pos = off;
    else if (whence == SEEK_CUR) f->pos += off;
    else f->pos = f->data->size() + off;
    return f->pos;
}
inline int CloseProc(thandle_t) { return 0; }
inline toff_t SizeProc(thandle_t h) { return static_cast<MemFile*>(h)->data->size(); }
// Returning 0 declines memory mapping, so libtiff reads everything through ReadProc.
inline int MapProc(thandle_t, tdata_t*, toff_t*) { return 0; }
inline void UnmapProc(thandle_t, tdata_t, toff_t) {}

struct Decoded {
    bool ok = false;
    uint32_t width = 0, height = 0;
    uint16_t bits = 0, samples = 0, compression = 0, photometric = 0;
    std::vector<std::vector<uint8_t>> rows;  // decoded scanlines as stored
    std::vector<uint32_t> rgba;              // libtiff's RGBA rendering, top row first
};

// Decodes the first directory: every scanline, and the RGBA picture when asked.
inline Decoded Read(const std::vector<uint8_t>& bytes, bool withRgba = false) {
    Messages().clear();
    // Other code in the process may rely on its own handlers: put them back after.
    struct Handlers {
        // The member initialisers install Collect and keep the previous handlers; the destructor
        // restores them on every return path, including the early return when opening fails.
        TIFFErrorHandler error = TIFFSetErrorHandler(Collect);
        TIFFErrorHandler warning = TIFFSetWarningHandler(Collect);
        ~Handlers() {
            TIFFSetErrorHandler(error);
            TIFFSetWarningHandler(warning);
        }
    } handlers;
    Decoded d;
    MemFile mem{&bytes};
    TIFF* tif = TIFFClientOpen("memory.tif", "rm", &mem, ReadProc, WriteProc, SeekProc, CloseProc,
                               SizeProc, MapProc, UnmapProc);
    if (!tif) return d;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &d.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &d.height);
    // The Defaulted getters yield the TIFF default when a tag is absent, while width, height and
    // photometric stay 0 in that case.
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &d.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &d.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &d.compression);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &d.photometric);
    // ok first means the file opened; it turns false again if any scanline or the RGBA rendering
    // fails.
    d.ok = true;
    const tmsize_t lineSize = TIFFScanlineSize(tif);
    for (uint32_t y = 0; y < d.height; ++y) {
        std::vector<uint8_t> line(static_cast<size_t>(lineSize));
        // Sample 0 reads the whole row of an interleaved image.
        if (TIFFReadScanline(tif, line.data(), y, 0) < 0) {
            d.ok = false;
            break;
        }
        d.rows.push_back(std::move(line));
    }
    if (withRgba && d.ok) {
        // One uint32 per pixel, filled top row first because of ORIENTATION_TOPLEFT; the final 0
        // asks libtiff not to stop at the first error.
        d.rgba.resize(size_t(d.width) * d.height);
        if (!TIFFReadRGBAImageOriented(tif, d.width, d.height, d.rgba.data(), ORIENTATION_TOPLEFT, 0))
            d.ok = false;
    }
    TIFFClose(tif);
    return d;
}

}  // namespace tifftest
