#pragma once
// The image output parameters that the writers read and the readers fill,
// and the little-endian parameters file that keeps them between batch runs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Bitmap.h"

namespace tovrin {

enum TIOTIFFCompression : uint8_t {
    ioTIFF_UNCOMPRESSED, ioTIFF_CCITT1D, ioTIFF_G3FAX1D, ioTIFF_G3FAX2D, ioTIFF_G4FAX,
    ioTIFF_LZW, ioTIFF_OLDJPEG, ioTIFF_JPEG, ioTIFF_PACKBITS
};
enum TIOTIFFPhotometInterpret : uint8_t {
    ioTIFF_WHITEISZERO, ioTIFF_BLACKISZERO, ioTIFF_RGB, ioTIFF_RGBPALETTE, ioTIFF_TRANSPMASK,
    ioTIFF_CMYK, ioTIFF_YCBCR, ioTIFF_CIELAB
};
enum TIOJPEGColorspace : uint8_t { ioJPEG_RGB, ioJPEG_GRAYLEV, ioJPEG_YCbCr, ioJPEG_CMYK, ioJPEG_YCbCrK };
enum TIOJPEGDctMethod : uint8_t { ioJPEG_ISLOW, ioJPEG_IFAST, ioJPEG_FLOAT };
enum TIOPCXCompression : uint8_t { ioPCX_UNCOMPRESSED, ioPCX_RLE };
enum TIOBMPVersion : uint8_t { ioBMP_BM, ioBMP_BM3, ioBMP_BMOS2V1, ioBMP_BMOS2V2 };
enum TIOBMPCompression : uint8_t { ioBMP_UNCOMPRESSED, ioBMP_RLE };
enum TIOPNGFilter : uint8_t { ioPNG_FILTER_NONE, ioPNG_FILTER_SUB, ioPNG_FILTER_PAETH };

// File type codes of the format registry (0: no type yet).
enum FileTypeCode : int32_t {
    ftNone = 0, ftTIFF = 1, ftGIF = 2, ftJPEG = 3, ftPCX = 4, ftBMP = 5, ftICO = 6, ftCUR = 7,
    ftPNG = 8, ftWMF = 9, ftEMF = 10, ftTGA = 11, ftPXM = 12
};

struct JpegMarker {
    uint8_t type = 0;
    std::vector<uint8_t> data;
    bool operator==(const JpegMarker&) const = default;
};

struct IptcRecord {
    int32_t record = 0;
    int32_t dataset = 0;
    std::vector<uint8_t> data;
    bool operator==(const IptcRecord&) const = default;
};

// Field order follows the parameters file; the numbers are its field numbers.
// Unnamed values are carried through the file unchanged.
class TIOParamsVals {
public:
    static constexpr int32_t kFileVersion = 5;
    // The parameters file is a few hundred bytes; anything this large is not one,
    // and refusing it keeps a stray multi-gigabyte file from being read into memory.
    static constexpr size_t kMaxFileBytes = 16u << 20;
    // Caps on the lists (markers, IPTC records, comment lines): each entry costs far
    // more memory than its bytes in the file, so the byte check alone is not enough.
    static constexpr int32_t kMaxListEntries = 65536;

    TIOParamsVals() { SetDefaultParams(); }

    // Every value back to its default. The size and resolution come from the
    // attached bitmap and view, which the caller passes (0 when none).
    void SetDefaultParams(int width = 0, int height = 0, int dpiX = 0, int dpiY = 0);

    // Writes the version-5 parameters file. Throws ImageIOError("Cannot create file %s").
    void SaveToFile(const std::string& name) const;
    // Reads a parameters file of version 0..5 (higher is read as 5). On a failed open
    // throws ImageIOError("Cannot open file %s") and leaves the set unchanged; a
    // truncated or malformed file throws ImageIOError and also leaves it unchanged.
    // A file that ends between two fields is accepted: the fields it holds are read
    // and the later ones keep their values. A file that ends inside a field (part
    // of a number, a text, the colour map or a list) is refused.
    void LoadFromFile(const std::string& name);
    // The same on bytes in memory (what the two above use).
    std::vector<uint8_t> SaveToBytes() const;
    void LoadFromBytes(const uint8_t* data, size_t size, const std::string& nameForMessages);

    bool operator==(const TIOParamsVals&) const = default;

private:
    // The field initializers below are the defaults; SetDefaultParams starts from them.
    struct NoDefaults {};
    explicit TIOParamsVals(NoDefaults) {}

public:

    std::string FileName;                       // 2
    int32_t FileType = ftNone;                  // 3
    int32_t BitsPerSample = 8;                  // 4
    int32_t SamplesPerPixel = 3;                // 5
    int32_t Width = 0, Height = 0;              // 6, 7
    int32_t DpiX = 0, DpiY = 0;                 // 8, 9
    std::vector<Rgb> ColorMap;                  // 10, 11

    TIOTIFFCompression TIFF_Compression = ioTIFF_UNCOMPRESSED;       // 12
    int32_t TIFF_ImageIndex = 0;                                     // 13
    TIOTIFFPhotometInterpret TIFF_PhotometInterpret = ioTIFF_RGB;    // 14
    int32_t TIFF_Unnamed15 = 1;                                      // 15
    int32_t TIFF_XPos = 0, TIFF_YPos = 0;                            // 16, 17
    std::string TIFF_DocumentName, TIFF_ImageDescription, TIFF_PageName;  // 18-20
    int32_t TIFF_PageNumber = 0, TIFF_PageCount = 0;                 // 21, 22
    int32_t Unnamed23 = 0;                                           // 23 (v4+)

    std::string GIF_Version = "GIF89a";         // 24
    int32_t GIF_ImageIndex = 0;                 // 25
    int32_t GIF_XPos = 0, GIF_YPos = 0;         // 26, 27
    int32_t GIF_DelayTime = 0;                  // 28, hundredths of a second
    bool GIF_Transparent = false;               // 29
    Rgb GIF_TranspColor{0, 0, 0};               // 30
    bool GIF_Interlaced = false;                // 31
    int32_t GIF_WinWidth = 0, GIF_WinHeight = 0;  // 32, 33 logical screen
    Rgb GIF_Background{0, 0, 0};                // 34
    int32_t GIF_Unnamed35 = 0;                  // 35
    int32_t Unnamed36 = 0;                      // 36 (v4+)

    TIOJPEGColorspace JPEG_ColorSpace = ioJPEG_YCbCr;  // 37
    int32_t JPEG_Quality = 50;                         // 38
    TIOJPEGDctMethod JPEG_DCTMethod = ioJPEG_ISLOW;    // 39
    bool JPEG_OptimalHuffman = false;                  // 40
    int32_t JPEG_Smooth = 0;                           // 41
    bool JPEG_Progressive = false;                     // 42
    uint8_t JPEG_Unnamed43 = 1;                        // 43 (v1+)
    std::vector<JpegMarker> JPEG_MarkerList;           // 44 (v4+)

    int32_t PCX_Version = 5;                           // 45
    TIOPCXCompression PCX_Compression = ioPCX_RLE;     // 46
    TIOBMPVersion BMP_Version = ioBMP_BM3;             // 47
    TIOBMPCompression BMP_Compression = ioBMP_UNCOMPRESSED;  // 48
    int32_t Unnamed49 = 0;                             // 49
    Rgb UnnamedColor50{255, 255, 255};                 // 50 (v3+)
    int32_t Unnamed51[3] = {0, 0, 0};                  // 51
    Rgb UnnamedColor52{255, 255, 255};                 // 52 (v3+)

    bool PNG_Interlaced = false;                       // 53
    Rgb PNG_Background{0, 0, 0};                       // 54
    TIOPNGFilter PNG_Filter = ioPNG_FILTER_NONE;       // 55
    int32_t PNG_Compression = 5;                       // 56, 0..9
    int32_t Unnamed57[2] = {0, 0};                     // 57 (v3+)

    bool TGA_Compressed = true;                        // 58 (v3+)
    std::string TGA_Descriptor;                        // 59 (v3+) image ID
    std::string TGA_Author;                            // 60 (v3+)
    double TGA_Date = 0;                               // 61 (v3+) days since 30 Dec 1899
    std::string TGA_ImageName;                         // 62 (v3+) job name
    Rgb TGA_Background{0, 0, 0};                       // 63 (v3+) key colour
    double TGA_AspectRatio = 1.0;                      // 64 (v3+)
    double TGA_Gamma = 2.2;                            // 65 (v3+)
    bool TGA_GrayLevel = false;                        // 66 (v3+)

    std::vector<IptcRecord> IPTC_Info;                 // 67 (v4+)
    std::vector<std::string> Comments;                 // 68 (v5+)
};

// Today's date as days since 30 December 1899 (whole days, local time).
double TodayAsDelphiDate();

}  // namespace tovrin
