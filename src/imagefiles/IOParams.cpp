#include "IOParams.h"

#include <bit>
#include <cstdio>
#include <ctime>
#include <string_view>

#include "ByteSink.h"
#include "ImageIOError.h"

namespace tovrin {

double TodayAsDelphiDate() {
    // Days from 30 December 1899 to 1 January 1970 are 25569.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::tm midnight = local;
    midnight.tm_hour = 0;
    midnight.tm_min = 0;
    midnight.tm_sec = 0;
    // timegm on the local calendar date gives whole days since the epoch.
    const std::time_t days = timegm(&midnight) / 86400;
    return double(days) + 25569.0;
}

void TIOParamsVals::SetDefaultParams(int width, int height, int dpiX, int dpiY) {
    *this = TIOParamsVals(NoDefaults{});
    Width = width;
    Height = height;
    DpiX = dpiX;
    DpiY = dpiY;
    TGA_Date = TodayAsDelphiDate();
}

namespace {

// ---- writing ---------------------------------------------------------------

void putInt(ByteSink& s, int32_t v) { s.putLE32(uint32_t(v)); }
void putBool(ByteSink& s, bool v) { s.put8(v ? 1 : 0); }
void putRgb(ByteSink& s, Rgb c) {
    s.put8(c.b);
    s.put8(c.g);
    s.put8(c.r);
}
void putText(ByteSink& s, const std::string& t) {
    putInt(s, int32_t(t.size()));
    s.putString(t);
}
void putDouble(ByteSink& s, double d) {
    const uint64_t bits = std::bit_cast<uint64_t>(d);
    s.putLE32(uint32_t(bits));
    s.putLE32(uint32_t(bits >> 32));
}

// ---- reading ---------------------------------------------------------------

// Reads fields from the bytes of a parameters file. Every read checks the bytes
// that remain first; lengths and counts are checked against them before anything
// is allocated. Failures throw ImageIOError naming the file and the offset.
class FieldReader {
public:
    FieldReader(const uint8_t* data, size_t size, const std::string& name)
        : p_(data), size_(size), name_(name) {}

    // True when the file ends here, between two fields.
    bool atEnd() const { return pos_ == size_; }
    size_t remaining() const { return size_ - pos_; }

    [[noreturn]] void fail(const std::string& what) const {
        throw ImageIOError("Invalid parameters file " + name_ + ": " + what + " at offset " +
                           std::to_string(pos_));
    }

    // Checks that a field of n bytes is there in full.
    void need(size_t n, const char* field) const {
        if (n > remaining()) fail(std::string("file ends inside ") + field);
    }
    const uint8_t* take(size_t n, const char* field) {
        need(n, field);
        const uint8_t* at = p_ + pos_;
        pos_ += n;
        return at;
    }
    int32_t getInt(const char* field) {
        const uint8_t* b = take(4, field);
        return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                       uint32_t(b[3]) << 24);
    }
    uint8_t getByte(const char* field) { return *take(1, field); }
    bool getBool(const char* field) { return getByte(field) != 0; }
    Rgb getRgb(const char* field) {
        const uint8_t* b = take(3, field);
        return Rgb{b[2], b[1], b[0]};
    }
    double getDouble(const char* field) {
        const uint8_t* b = take(8, field);
        uint64_t bits = 0;
        for (int i = 7; i >= 0; --i) bits = bits << 8 | b[i];
        return std::bit_cast<double>(bits);
    }
    std::string getText(const char* field) {
        const int32_t n = getInt(field);
        if (n < 0) fail(std::string("negative length of ") + field);
        const uint8_t* b = take(size_t(n), field);
        return std::string(reinterpret_cast<const char*>(b), size_t(n));
    }
    std::vector<uint8_t> getBlock(int32_t n, const char* field) {
        if (n < 0) fail(std::string("negative length of ") + field);
        const uint8_t* b = take(size_t(n), field);
        return std::vector<uint8_t>(b, b + n);
    }
    // A list count: a negative count means an empty list; a count that the bytes
    // left cannot hold (each entry needs at least minEntryBytes) or above the cap is refused.
    int32_t getCount(const char* field, size_t minEntryBytes) {
        const int32_t n = getInt(field);
        if (n <= 0) return 0;
        if (n > TIOParamsVals::kMaxListEntries || size_t(n) > remaining() / minEntryBytes)
            fail(std::string("impossible count ") + std::to_string(n) + " of " + field);
        return n;
    }
    template <typename E>
    E getEnum(E last, const char* field) {
        const uint8_t v = getByte(field);
        if (v > uint8_t(last)) fail(std::string("unknown value ") + std::to_string(v) + " of " + field);
        return E(v);
    }

private:
    const uint8_t* p_;
    size_t size_;
    size_t pos_ = 0;
    const std::string& name_;
};

// Reads fields 2 to 68 into v. A file may end between two fields: each field
// starts by checking for the end, and the fields after it keep their values.
#define NEXT_FIELD \
    if (in.atEnd()) return
void ReadFields(FieldReader& in, int32_t version, TIOParamsVals& v) {
    NEXT_FIELD; v.FileName = in.getText("file name");                        // 2
    NEXT_FIELD; v.FileType = version <= 1 ? in.getByte("file type") : in.getInt("file type");  // 3
    NEXT_FIELD; v.BitsPerSample = in.getInt("bits per sample");               // 4
    NEXT_FIELD; v.SamplesPerPixel = in.getInt("samples per pixel");           // 5
    NEXT_FIELD; v.Width = in.getInt("width");                                 // 6
    NEXT_FIELD; v.Height = in.getInt("height");                               // 7
    NEXT_FIELD; v.DpiX = in.getInt("horizontal dpi");                         // 8
    NEXT_FIELD; v.DpiY = in.getInt("vertical dpi");                           // 9
    NEXT_FIELD;                                                               // 10, 11
    {
        const int32_t n = in.getCount("colour map", 3);
        v.ColorMap.clear();
        v.ColorMap.reserve(size_t(n));
        for (int32_t i = 0; i < n; ++i) v.ColorMap.push_back(in.getRgb("colour map"));
    }
    NEXT_FIELD; v.TIFF_Compression = in.getEnum(ioTIFF_PACKBITS, "TIFF compression");        // 12
    NEXT_FIELD; v.TIFF_ImageIndex = in.getInt("TIFF image index");                            // 13
    NEXT_FIELD; v.TIFF_PhotometInterpret = in.getEnum(ioTIFF_CIELAB, "TIFF photometric");     // 14
    NEXT_FIELD; v.TIFF_Unnamed15 = in.getInt("TIFF value");                                   // 15
    NEXT_FIELD; v.TIFF_XPos = in.getInt("TIFF horizontal position");                          // 16
    NEXT_FIELD; v.TIFF_YPos = in.getInt("TIFF vertical position");                            // 17
    NEXT_FIELD; v.TIFF_DocumentName = in.getText("TIFF document name");                       // 18
    NEXT_FIELD; v.TIFF_ImageDescription = in.getText("TIFF image description");               // 19
    NEXT_FIELD; v.TIFF_PageName = in.getText("TIFF page name");                               // 20
    NEXT_FIELD; v.TIFF_PageNumber = in.getInt("TIFF page number");                            // 21
    NEXT_FIELD; v.TIFF_PageCount = in.getInt("TIFF page count");                              // 22
    if (version >= 4) { NEXT_FIELD; v.Unnamed23 = in.getInt("field 23"); }                    // 23
    NEXT_FIELD; v.GIF_Version = in.getText("GIF version");                                    // 24
    NEXT_FIELD; v.GIF_ImageIndex = in.getInt("GIF image index");                              // 25
    NEXT_FIELD; v.GIF_XPos = in.getInt("GIF horizontal position");                            // 26
    NEXT_FIELD; v.GIF_YPos = in.getInt("GIF vertical position");                              // 27
    NEXT_FIELD; v.GIF_DelayTime = in.getInt("GIF delay time");                                // 28
    NEXT_FIELD; v.GIF_Transparent = in.getBool("GIF transparent");                            // 29
    NEXT_FIELD; v.GIF_TranspColor = in.getRgb("GIF transparent colour");                      // 30
    NEXT_FIELD; v.GIF_Interlaced = in.getBool("GIF interlaced");                              // 31
    NEXT_FIELD; v.GIF_WinWidth = in.getInt("GIF screen width");                               // 32
    NEXT_FIELD; v.GIF_WinHeight = in.getInt("GIF screen height");                             // 33
    NEXT_FIELD; v.GIF_Background = in.getRgb("GIF background");                               // 34
    NEXT_FIELD; v.GIF_Unnamed35 = in.getInt("field 35");                                      // 35
    if (version >= 4) { NEXT_FIELD; v.Unnamed36 = in.getInt("field 36"); }                    // 36
    NEXT_FIELD; v.JPEG_ColorSpace = in.getEnum(ioJPEG_YCbCrK, "JPEG colour space");           // 37
    NEXT_FIELD; v.JPEG_Quality = in.getInt("JPEG quality");                                   // 38
    NEXT_FIELD; v.JPEG_DCTMethod = in.getEnum(ioJPEG_FLOAT, "JPEG DCT method");               // 39
    NEXT_FIELD; v.JPEG_OptimalHuffman = in.getBool("JPEG optimal Huffman");                   // 40
    NEXT_FIELD; v.JPEG_Smooth = in.getInt("JPEG smoothing");                                  // 41
    NEXT_FIELD; v.JPEG_Progressive = in.getBool("JPEG progressive");                          // 42
    if (version >= 1) { NEXT_FIELD; v.JPEG_Unnamed43 = in.getByte("field 43"); }              // 43
    if (version >= 4) {                                                                   // 44
        NEXT_FIELD;
        in.getByte("JPEG markers");
        const int32_t m = in.getCount("JPEG markers", 5);
        v.JPEG_MarkerList.clear();
        v.JPEG_MarkerList.reserve(size_t(m));
        for (int32_t i = 0; i < m; ++i) {
            JpegMarker mk;
            mk.type = in.getByte("JPEG marker");
            mk.data = in.getBlock(in.getInt("JPEG marker"), "JPEG marker");
            v.JPEG_MarkerList.push_back(std::move(mk));
        }
    }
    NEXT_FIELD; v.PCX_Version = in.getInt("PCX version");                                     // 45
    NEXT_FIELD; v.PCX_Compression = in.getEnum(ioPCX_RLE, "PCX compression");                 // 46
    NEXT_FIELD; v.BMP_Version = in.getEnum(ioBMP_BMOS2V2, "BMP version");                     // 47
    NEXT_FIELD; v.BMP_Compression = in.getEnum(ioBMP_RLE, "BMP compression");                 // 48
    if (version == 0) {
        // Fields 49 to 52 were two pairs of ints then; skipped, and the values
        // they held start from 0.
        NEXT_FIELD; in.take(8, "fields 49-50");
        v.Unnamed49 = 0;
        NEXT_FIELD; in.take(8, "fields 51-52");
        for (int32_t& x : v.Unnamed51) x = 0;
    } else {
        NEXT_FIELD; v.Unnamed49 = in.getInt("field 49");                                      // 49
        if (version >= 3) { NEXT_FIELD; v.UnnamedColor50 = in.getRgb("field 50"); }          // 50
        NEXT_FIELD; in.need(12, "field 51");                                                  // 51
        for (int32_t& x : v.Unnamed51) x = in.getInt("field 51");
        if (version >= 3) { NEXT_FIELD; v.UnnamedColor52 = in.getRgb("field 52"); }          // 52
    }
    NEXT_FIELD; v.PNG_Interlaced = in.getBool("PNG interlaced");                              // 53
    NEXT_FIELD; v.PNG_Background = in.getRgb("PNG background");                               // 54
    NEXT_FIELD; v.PNG_Filter = in.getEnum(ioPNG_FILTER_PAETH, "PNG filter");                  // 55
    NEXT_FIELD; v.PNG_Compression = in.getInt("PNG compression level");                       // 56
    if (version < 3) return;
    NEXT_FIELD; in.need(8, "field 57");                                                       // 57
    for (int32_t& x : v.Unnamed57) x = in.getInt("field 57");
    NEXT_FIELD; v.TGA_Compressed = in.getBool("TGA compression");                             // 58
    NEXT_FIELD; v.TGA_Descriptor = in.getText("TGA description");                             // 59
    NEXT_FIELD; v.TGA_Author = in.getText("TGA text");                                        // 60
    NEXT_FIELD; v.TGA_Date = in.getDouble("TGA date");                                        // 61
    NEXT_FIELD; v.TGA_ImageName = in.getText("TGA name");                                     // 62
    NEXT_FIELD; v.TGA_Background = in.getRgb("TGA background");                               // 63
    NEXT_FIELD; v.TGA_AspectRatio = in.getDouble("field 64");                                 // 64
    NEXT_FIELD; v.TGA_Gamma = in.getDouble("field 65");                                       // 65
    NEXT_FIELD; v.TGA_GrayLevel = in.getBool("field 66");                                     // 66
    if (version < 4) return;
    NEXT_FIELD;                                                                               // 67
    {
        in.getInt("IPTC records");
        const int32_t k = in.getCount("IPTC records", 12);
        v.IPTC_Info.clear();
        v.IPTC_Info.reserve(size_t(k));
        for (int32_t i = 0; i < k; ++i) {
            IptcRecord r;
            r.record = in.getInt("IPTC record");
            r.dataset = in.getInt("IPTC record");
            r.data = in.getBlock(in.getInt("IPTC record"), "IPTC record");
            v.IPTC_Info.push_back(std::move(r));
        }
    }
    if (version < 5) return;
    // 68: the rest of the file, lines each ending in CR LF (the last one may
    // lack it). Reaching this point means the comment part is present, even
    // when it is empty, so it replaces the lines the set held.
    v.Comments.clear();
    const size_t restSize = in.remaining();
    const std::string_view text(reinterpret_cast<const char*>(in.take(restSize, "comments")), restSize);
    size_t at = 0;
    while (at < text.size()) {
        size_t eol = text.find("\r\n", at);
        if (eol == std::string_view::npos) eol = text.size();
        if (v.Comments.size() >= size_t(TIOParamsVals::kMaxListEntries)) in.fail("too many comment lines");
        v.Comments.emplace_back(text.substr(at, eol - at));
        at = eol + 2;
    }
}
#undef NEXT_FIELD

}  // namespace

std::vector<uint8_t> TIOParamsVals::SaveToBytes() const {
    MemorySink out;
    putInt(out, kFileVersion);                        // 1
    putText(out, FileName);                           // 2
    putInt(out, FileType);                            // 3
    putInt(out, BitsPerSample);                       // 4
    putInt(out, SamplesPerPixel);                     // 5
    putInt(out, Width);                               // 6
    putInt(out, Height);                              // 7
    putInt(out, DpiX);                                // 8
    putInt(out, DpiY);                                // 9
    putInt(out, int32_t(ColorMap.size()));            // 10
    for (Rgb c : ColorMap) putRgb(out, c);            // 11
    out.put8(TIFF_Compression);                       // 12
    putInt(out, TIFF_ImageIndex);                     // 13
    out.put8(TIFF_PhotometInterpret);                 // 14
    putInt(out, TIFF_Unnamed15);                      // 15
    putInt(out, TIFF_XPos);                           // 16
    putInt(out, TIFF_YPos);                           // 17
    putText(out, TIFF_DocumentName);                  // 18
    putText(out, TIFF_ImageDescription);              // 19
    putText(out, TIFF_PageName);                      // 20
    putInt(out, TIFF_PageNumber);                     // 21
    putInt(out, TIFF_PageCount);                      // 22
    putInt(out, Unnamed23);                           // 23
    putText(out, GIF_Version);                        // 24
    putInt(out, GIF_ImageIndex);                      // 25
    putInt(out, GIF_XPos);                            // 26
    putInt(out, GIF_YPos);                            // 27
    putInt(out, GIF_DelayTime);                       // 28
    putBool(out, GIF_Transparent);                    // 29
    putRgb(out, GIF_TranspColor);                     // 30
    putBool(out, GIF_Interlaced);                     // 31
    putInt(out, GIF_WinWidth);                        // 32
    putInt(out, GIF_WinHeight);                       // 33
    putRgb(out, GIF_Background);                      // 34
    putInt(out, GIF_Unnamed35);                       // 35
    putInt(out, Unnamed36);                           // 36
    out.put8(JPEG_ColorSpace);                        // 37
    putInt(out, JPEG_Quality);                        // 38
    out.put8(JPEG_DCTMethod);                         // 39
    putBool(out, JPEG_OptimalHuffman);                // 40
    putInt(out, JPEG_Smooth);                         // 41
    putBool(out, JPEG_Progressive);                   // 42
    out.put8(JPEG_Unnamed43);                         // 43
    out.put8(0);                                      // 44
    putInt(out, int32_t(JPEG_MarkerList.size()));
    for (const JpegMarker& m : JPEG_MarkerList) {
        out.put8(m.type);
        putInt(out, int32_t(m.data.size()));
        out.write(m.data.data(), m.data.size());
    }
    putInt(out, PCX_Version);                         // 45
    out.put8(PCX_Compression);                        // 46
    out.put8(BMP_Version);                            // 47
    out.put8(BMP_Compression);                        // 48
    putInt(out, Unnamed49);                           // 49
    putRgb(out, UnnamedColor50);                      // 50
    for (int32_t v : Unnamed51) putInt(out, v);       // 51
    putRgb(out, UnnamedColor52);                      // 52
    putBool(out, PNG_Interlaced);                     // 53
    putRgb(out, PNG_Background);                      // 54
    out.put8(PNG_Filter);                             // 55
    putInt(out, PNG_Compression);                     // 56
    for (int32_t v : Unnamed57) putInt(out, v);       // 57
    putBool(out, TGA_Compressed);                     // 58
    putText(out, TGA_Descriptor);                     // 59
    putText(out, TGA_Author);                         // 60
    putDouble(out, TGA_Date);                         // 61
    putText(out, TGA_ImageName);                      // 62
    putRgb(out, TGA_Background);                      // 63
    putDouble(out, TGA_AspectRatio);                  // 64
    putDouble(out, TGA_Gamma);                        // 65
    putBool(out, TGA_GrayLevel);                      // 66
    putInt(out, 0);                                   // 67
    putInt(out, int32_t(IPTC_Info.size()));
    for (const IptcRecord& r : IPTC_Info) {
        putInt(out, r.record);
        putInt(out, r.dataset);
        putInt(out, int32_t(r.data.size()));
        out.write(r.data.data(), r.data.size());
    }
    for (const std::string& line : Comments) {       // 68
        out.putString(line);
        out.putString("\r\n");
    }
    return std::move(out.bytes);
}

void TIOParamsVals::LoadFromBytes(const uint8_t* data, size_t size, const std::string& name) {
    FieldReader in(data, size, name);
    if (size > kMaxFileBytes) in.fail("file too large");
    if (size < 4) in.fail("no version number");
    int32_t version = in.getInt("version");  // 1
    if (version < 0) in.fail("negative version " + std::to_string(version));
    if (version > kFileVersion) version = kFileVersion;
    // Parse into a copy: the set changes only when the whole file was accepted.
    TIOParamsVals v = *this;
    ReadFields(in, version, v);
    *this = std::move(v);
}

void TIOParamsVals::SaveToFile(const std::string& name) const {
    const std::vector<uint8_t> bytes = SaveToBytes();
    SafeFileWriter file(name);
    file.sink().write(bytes.data(), bytes.size());
    file.commit();
}

void TIOParamsVals::LoadFromFile(const std::string& name) {
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) throw CannotOpenFile(name);
    // Read in chunks up to one byte past the cap, which tells an oversized file
    // from one at the cap without reading all of it.
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t got = 0;
    while (bytes.size() <= kMaxFileBytes && (got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError) throw ImageIOError("Cannot read file " + name);
    LoadFromBytes(bytes.data(), bytes.size(), name);
}

}  // namespace tovrin
