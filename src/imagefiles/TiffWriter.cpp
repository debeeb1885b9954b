// Single-image, single-strip little-endian TIFF writer.
//
// Layout: header, the out-of-line values the directory needs before the strip
// (bits per sample, document name, image description), the strip, the other
// out-of-line values (resolutions, page name, positions, white point), a pad
// byte to an even offset and the directory with its entries in tag order.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Ccitt.h"
#include "ColorReduce.h"
#include "ImageIOError.h"
#include "PackBits.h"
#include "Writers.h"

namespace tovrin {

namespace {

// TIFF field types.
constexpr uint16_t kAscii = 2;
constexpr uint16_t kShort = 3;
constexpr uint16_t kLong = 4;
constexpr uint16_t kRational = 5;

// TIFF tags written here.
enum Tag : uint16_t {
    kImageWidth = 256,
    kImageLength = 257,
    kBitsPerSample = 258,
    kCompression = 259,
    kPhotometric = 262,
    kDocumentName = 269,
    kImageDescription = 270,
    kStripOffsets = 273,
    kSamplesPerPixel = 277,
    kRowsPerStrip = 278,
    kStripByteCounts = 279,
    kXResolution = 282,
    kYResolution = 283,
    kPageName = 285,
    kXPosition = 286,
    kYPosition = 287,
    kT4Options = 292,
    kResolutionUnit = 296,
    kPageNumber = 297,
    kWhitePoint = 318,
};

// TIFF compression values.
constexpr uint16_t kCompNone = 1;
constexpr uint16_t kCompModifiedHuffman = 2;
constexpr uint16_t kCompT4 = 3;
constexpr uint16_t kCompT6 = 4;
constexpr uint16_t kCompPackBits = 32773;

// TIFF photometric interpretations.
constexpr uint16_t kWhiteIsZero = 0;
constexpr uint16_t kBlackIsZero = 1;
constexpr uint16_t kRgb = 2;
constexpr uint16_t kSeparated = 5;
constexpr uint16_t kCieLab = 8;

// Classic TIFF addresses its data with 32-bit offsets; a file must end below 4 GiB.
constexpr uint64_t kMaxTiffSize = std::numeric_limits<uint32_t>::max();

struct Entry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    uint32_t value;  // the value itself when it fits in 4 bytes, else its offset
};

// How the parameter set asks the image to be written.
struct Layout {
    bool oneBit = false;
    uint16_t compression = kCompNone;
    std::optional<CcittMode> ccitt;
    uint32_t t4Options = 0;
    uint16_t photometric = kRgb;
    uint16_t samples = 3;
};

Layout ChooseLayout(const TIOParamsVals& p) {
    Layout l;
    l.oneBit = p.BitsPerSample == 1 && p.SamplesPerPixel == 1;
    const auto ccitt = [&](uint16_t comp, CcittMode mode, uint32_t t4) {
        if (!l.oneBit) return;  // the fax codings are for bilevel images only
        l.compression = comp;
        l.ccitt = mode;
        l.t4Options = t4;
    };
    switch (p.TIFF_Compression) {
    case ioTIFF_CCITT1D: ccitt(kCompModifiedHuffman, CcittMode::ModifiedHuffman, 0); break;
    case ioTIFF_G3FAX1D: ccitt(kCompT4, CcittMode::T4OneD, 0); break;
    case ioTIFF_G3FAX2D: ccitt(kCompT4, CcittMode::T4TwoD, 1); break;
    case ioTIFF_G4FAX: ccitt(kCompT6, CcittMode::T6, 0); break;
    case ioTIFF_PACKBITS: l.compression = kCompPackBits; break;
    // No LZW encoder is installed, and JPEG-in-TIFF is not written: these store
    // the strip uncompressed (and so without a predictor).
    case ioTIFF_LZW:
    case ioTIFF_OLDJPEG:
    case ioTIFF_JPEG:
    case ioTIFF_UNCOMPRESSED:
    default: break;
    }
    if (l.oneBit) {
        l.samples = 1;
        l.photometric = l.ccitt ? kWhiteIsZero : kBlackIsZero;
    } else if (p.TIFF_PhotometInterpret == ioTIFF_CMYK) {
        l.samples = 4;
        l.photometric = kSeparated;
    } else if (p.TIFF_PhotometInterpret == ioTIFF_CIELAB) {
        l.photometric = kCieLab;
    }
    return l;
}

uint32_t Luma(Rgb c) { return (21u * c.r + 71u * c.g + 7u * c.b) / 100u; }

// Rows of the 1-bit image, packed, bit 1 for the lighter of the two colours
// (TIFF BlackIsZero); `invert` gives the fax codings' WhiteIsZero form.
class BilevelRows {
public:
    BilevelRows(const Bitmap& bmp, bool invert) : bmp_(bmp), rowBytes_((size_t(bmp.width()) + 7) / 8) {
        if (bmp.format() == PixelFormat::Mono1) {
            // A 1-bit bitmap is taken as it is; should its lighter colour be entry
            // 0, the bits flip so that 0 still shows the darker colour.
            flip_ = Luma(bmp.monoPalette[0]) > Luma(bmp.monoPalette[1]);
        } else {
            reduced_ = ReduceTo1Bit(bmp);
        }
        if (invert) flip_ = !flip_;
        const int tailBits = bmp.width() & 7;
        lastMask_ = tailBits ? uint8_t(0xFF << (8 - tailBits)) : uint8_t(0xFF);
        row_.resize(rowBytes_);
    }

    size_t rowBytes() const { return rowBytes_; }

    const uint8_t* row(int y) {
        if (rowBytes_ == 0) return row_.data();
        if (reduced_) {
            // Indexes are 0 or 1: eight of them make one byte.
            const int w = reduced_->width;
            const uint8_t* idx = reduced_->indices.data() + size_t(y) * size_t(w);
            int x = 0;
            for (; x + 8 <= w; x += 8, idx += 8)
                row_[size_t(x) >> 3] = uint8_t(idx[0] << 7 | idx[1] << 6 | idx[2] << 5 | idx[3] << 4 |
                                               idx[4] << 3 | idx[5] << 2 | idx[6] << 1 | idx[7]);
            if (x < w) {
                uint8_t last = 0;
                for (int i = 0; x + i < w; ++i) last |= uint8_t((idx[i] & 1) << (7 - i));
                row_[size_t(x) >> 3] = last;
            }
        } else {
            std::memcpy(row_.data(), bmp_.row(y), rowBytes_);
        }
        if (flip_)
            for (uint8_t& b : row_) b = uint8_t(~b);
        row_.back() &= lastMask_;  // bits past the width are written as 0
        return row_.data();
    }

private:
    const Bitmap& bmp_;
    size_t rowBytes_;
    std::optional<ReducedImage> reduced_;
    bool flip_ = false;
    uint8_t lastMask_ = 0xFF;
    std::vector<uint8_t> row_;
};

// sRGB (D65) to CIE L*a*b* relative to D65 white, stored as TIFF 6.0 section 23
// asks for 8-bit samples: L* scaled 0..255, a* and b* as signed bytes.
class LabConverter {
public:
    LabConverter() {
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            linear_[size_t(i)] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
    }

    void convert(uint8_t r8, uint8_t g8, uint8_t b8, uint8_t* out) {
        const uint32_t key = (uint32_t(r8) << 16) | (uint32_t(g8) << 8) | b8;
        if (key != lastKey_) {  // drawings repeat a few colours; convert each run once
            lastKey_ = key;
            compute(r8, g8, b8);
        }
        std::memcpy(out, last_, 3);
    }

private:
    static double F(double t) {
        constexpr double d = 6.0 / 29.0;
        return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
    }
    static uint8_t ToByte(double v, double lo, double hi) {
        return uint8_t(int(std::lround(std::clamp(v, lo, hi))));
    }

    void compute(uint8_t r8, uint8_t g8, uint8_t b8) {
        const double r = linear_[r8], g = linear_[g8], b = linear_[b8];
        // IEC 61966-2-1 sRGB to XYZ, divided by the D65 white (0.95047, 1, 1.08883).
        const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
        const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
        const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
        const double fx = F(x), fy = F(y), fz = F(z);
        const double L = 116.0 * fy - 16.0;
        const double A = 500.0 * (fx - fy);
        const double B = 200.0 * (fy - fz);
        last_[0] = ToByte(L * 255.0 / 100.0, 0, 255);
        last_[1] = uint8_t(int8_t(int(std::lround(std::clamp(A, -128.0, 127.0)))));
        last_[2] = uint8_t(int8_t(int(std::lround(std::clamp(B, -128.0, 127.0)))));
    }

    double linear_[256];
    uint32_t lastKey_ = 0xFFFFFFFF;
    uint8_t last_[3] = {0, 0, 0};
};

// The 24-bit image's rows in the written sample layout: RGB, CMYK or L*a*b*.
class ColourRows {
public:
    ColourRows(const Bitmap& bmp, uint16_t photometric, uint16_t samples) : photometric_(photometric) {
        if (bmp.format() == PixelFormat::Mono1) {
            widened_ = bmp.toBgr24();
            src_ = &widened_;
        } else {
            src_ = &bmp;
        }
        row_.resize(size_t(bmp.width()) * samples);
    }

    size_t rowBytes() const { return row_.size(); }

    const uint8_t* row(int y) {
        const uint8_t* s = src_->row(y);
        uint8_t* d = row_.data();
        const int w = src_->width();
        switch (photometric_) {
        case kSeparated:
            for (int x = 0; x < w; ++x, s += 3, d += 4) {
                const int r = s[2], g = s[1], b = s[0];
                int m = std::max({r, g, b});
                const int k = 255 - m;
                if (m == 0) m = 1;
                d[0] = uint8_t(255 - r * 255 / m);
                d[1] = uint8_t(255 - g * 255 / m);
                d[2] = uint8_t(255 - b * 255 / m);
                d[3] = uint8_t(k);
            }
            break;
        case kCieLab:
            for (int x = 0; x < w; ++x, s += 3, d += 3) lab_.convert(s[2], s[1], s[0], d);
            break;
        default:
            for (int x = 0; x < w; ++x, s += 3, d += 3) {
                d[0] = s[2];
                d[1] = s[1];
                d[2] = s[0];
            }
            break;
        }
        return row_.data();
    }

private:
    uint16_t photometric_;
    Bitmap widened_;
    const Bitmap* src_ = nullptr;
    LabConverter lab_;
    std::vector<uint8_t> row_;
};

class ProgressReporter {
public:
    ProgressReporter(const ProgressFn& fn, int rows) : fn_(fn), rows_(std::max(rows, 1)) {}
    void row(int y) {
        if (!fn_) return;
        const int percent = int(int64_t(y) * 100 / rows_);
        if (percent != last_) {
            last_ = percent;
            fn_(percent);
        }
    }

private:
    const ProgressFn& fn_;
    int rows_;
    int last_ = -1;
};

uint32_t Offset(const ByteSink& out) { return uint32_t(out.position()); }

// Builds the little-endian value of an ASCII field of up to 4 bytes, or writes
// a longer one out of line and returns its offset.
Entry AsciiEntry(ByteSink& out, uint16_t tag, const std::string& text) {
    const uint32_t count = uint32_t(text.size() + 1);  // with the terminating 0
    if (count <= 4) {
        uint32_t v = 0;
        for (size_t i = 0; i < text.size(); ++i) v |= uint32_t(uint8_t(text[i])) << (8 * i);
        return {tag, kAscii, count, v};
    }
    const Entry e{tag, kAscii, count, Offset(out)};
    out.write(text.data(), text.size());
    out.put8(0);
    return e;
}

Entry RationalEntry(ByteSink& out, uint16_t tag, uint32_t numerator, uint32_t denominator) {
    const Entry e{tag, kRational, 1, Offset(out)};
    out.putLE32(numerator);
    out.putLE32(denominator);
    return e;
}

// An inch value of the set as a TIFF rational with four decimals, (v × 10000) / 10000;
// RATIONAL is unsigned, so the numerator is kept within 0 .. 2^32 - 1.
uint32_t TenThousandths(int32_t v) {
    return uint32_t(std::clamp<int64_t>(int64_t(v) * 10000, 0, std::numeric_limits<uint32_t>::max()));
}

uint32_t NonNegative(int32_t v) { return uint32_t(std::max(v, 0)); }

}  // namespace

void WriteTiffStream(ByteSink& out, const Bitmap& bmp, TIOParamsVals& params, const ProgressFn& progress) {
    if (bmp.empty())
        throw ImageIOError("A TIFF file cannot hold an empty image (" + std::to_string(bmp.width()) +
                           " x " + std::to_string(bmp.height()) + " pixels)");
    const Layout layout = ChooseLayout(params);
    const int width = bmp.width();
    const int height = bmp.height();

    const size_t rowBytes = layout.oneBit ? (size_t(width) + 7) / 8 : size_t(width) * layout.samples;
    // PackBits may add one control byte per 128 bytes. The fax codings need at
    // most about a dozen bits a pixel (a change at every pixel), which keeps
    // every bilevel bitmap the Bitmap class allows (2^30 pixels) below the limit.
    const uint64_t stripBound = uint64_t(height) * (rowBytes + rowBytes / 128 + 2);
    if (stripBound > kMaxTiffSize - 65536)
        throw ImageIOError("The image (" + std::to_string(width) + " x " + std::to_string(height) +
                           " pixels) is too large for a TIFF file");

    std::vector<Entry> entries;
    const auto add = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        entries.push_back({tag, type, count, value});
    };

    // 1. Header; the directory offset is patched at the end.
    out.write("II", 2);
    out.putLE16(42);
    out.putLE32(0);

    // 2. Out-of-line values before the strip.
    add(kImageWidth, kLong, 1, uint32_t(width));
    add(kImageLength, kLong, 1, uint32_t(height));
    if (layout.oneBit) {
        add(kBitsPerSample, kShort, 1, 1);
    } else {
        add(kBitsPerSample, kShort, layout.samples, Offset(out));
        for (int i = 0; i < layout.samples; ++i) out.putLE16(8);
    }
    add(kCompression, kShort, 1, layout.compression);
    add(kPhotometric, kShort, 1, layout.photometric);
    if (!params.TIFF_DocumentName.empty())
        entries.push_back(AsciiEntry(out, kDocumentName, params.TIFF_DocumentName));
    if (!params.TIFF_ImageDescription.empty())
        entries.push_back(AsciiEntry(out, kImageDescription, params.TIFF_ImageDescription));

    // 3. The strip, rows from the top. A short write stops before the next row
    // and leaves the file without a directory.
    const uint32_t stripOffset = Offset(out);
    ProgressReporter report(progress, height);
    std::vector<uint8_t> packed;
    const auto putRow = [&](const uint8_t* row, size_t size) {
        if (layout.compression == kCompPackBits) {
            packed.clear();
            PackBitsEncode(row, size, packed);
            out.write(packed.data(), packed.size());
        } else {
            out.write(row, size);
        }
    };
    if (layout.oneBit) {
        BilevelRows rows(bmp, layout.ccitt.has_value());
        std::optional<CcittEncoder> fax;
        if (layout.ccitt) fax.emplace(*layout.ccitt, width);
        for (int y = 0; y < height; ++y) {
            if (out.failed()) return;
            report.row(y);
            if (fax) {
                fax->encodeRow(rows.row(y));
                out.write(fax->bytes().data(), fax->bytes().size());
                fax->bytes().clear();
            } else {
                putRow(rows.row(y), rows.rowBytes());
            }
        }
        if (fax) {
            fax->finish();
            out.write(fax->bytes().data(), fax->bytes().size());
        }
    } else {
        ColourRows rows(bmp, layout.photometric, layout.samples);
        for (int y = 0; y < height; ++y) {
            if (out.failed()) return;
            report.row(y);
            putRow(rows.row(y), rows.rowBytes());
        }
    }
    if (out.failed()) return;
    const uint32_t stripBytes = Offset(out) - stripOffset;

    add(kStripOffsets, kLong, 1, stripOffset);
    add(kSamplesPerPixel, kShort, 1, layout.samples);
    add(kRowsPerStrip, kLong, 1, uint32_t(height));
    add(kStripByteCounts, kLong, 1, stripBytes);

    // 4. Out-of-line values after the strip.
    entries.push_back(RationalEntry(out, kXResolution, NonNegative(params.DpiX), 1));
    entries.push_back(RationalEntry(out, kYResolution, NonNegative(params.DpiY), 1));
    if (!params.TIFF_PageName.empty())
        entries.push_back(AsciiEntry(out, kPageName, params.TIFF_PageName));
    entries.push_back(RationalEntry(out, kXPosition, TenThousandths(params.TIFF_XPos), 10000));
    entries.push_back(RationalEntry(out, kYPosition, TenThousandths(params.TIFF_YPos), 10000));
    if (layout.compression == kCompT4) add(kT4Options, kLong, 1, layout.t4Options);
    add(kResolutionUnit, kShort, 1, 2);  // inch
    if (params.TIFF_PageNumber != 0 || params.TIFF_PageCount != 0)
        add(kPageNumber, kShort, 2,
            (uint32_t(uint16_t(params.TIFF_PageNumber))) | (uint32_t(uint16_t(params.TIFF_PageCount)) << 16));
    if (layout.photometric == kCieLab) {
        // The samples are relative to D65; without this tag readers assume D50
        // and tint the picture. Chromaticity x = 0.3127, y = 0.3290.
        const uint32_t offset = Offset(out);
        out.putLE32(3127);
        out.putLE32(10000);
        out.putLE32(3290);
        out.putLE32(10000);
        add(kWhitePoint, kRational, 2, offset);
    }

    // 5. The directory starts on an even offset.
    if (out.position() & 1) out.put8(0);

    // 6. The directory.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
    const uint64_t directoryOffset = out.position();
    if (directoryOffset + 2 + 12 * entries.size() + 4 > kMaxTiffSize)
        throw ImageIOError("The image is too large for a TIFF file");
    out.putLE16(uint16_t(entries.size()));
    for (const Entry& e : entries) {
        out.putLE16(e.tag);
        out.putLE16(e.type);
        out.putLE32(e.count);
        out.putLE32(e.value);
    }
    out.putLE32(0);  // no further directory
    out.patchLE32(4, uint32_t(directoryOffset));
    if (progress && !out.failed()) progress(100);
}

}  // namespace tovrin
