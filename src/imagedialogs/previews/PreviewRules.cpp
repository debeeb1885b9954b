#include "PreviewRules.h"

#include <algorithm>

namespace tovrin::previews {

namespace {

constexpr ColorChoice kTiffColors[] = {
    {"B/W", 1, 1}, {"16", 4, 1}, {"256", 8, 1}, {"65536", 16, 1}, {"16M", 8, 3}};
constexpr ColorChoice kGifColors[] = {{"B/W", 1, 1}, {"4", 2, 1},  {"8", 3, 1},   {"16", 4, 1},
                                      {"32", 5, 1},  {"64", 6, 1}, {"128", 7, 1}, {"256", 8, 1}};
constexpr ColorChoice kBmpColors[] = {{"B/W", 1, 1},   {"16", 4, 1},  {"256", 8, 1},
                                      {"65536", 5, 3}, {"16M", 8, 3}, {"16M (32bit)", 8, 3}};
constexpr ColorChoice kPcxColors[] = {{"B/W", 1, 1}, {"16", 4, 1}, {"256", 8, 1}, {"16M", 8, 3}};
constexpr ColorChoice kPngColors[] = {{"B/W", 1, 1}, {"256", 8, 1}, {"16M", 8, 3}};
constexpr ColorChoice kTgaColors[] = {{"B/W", 1, 1}, {"256", 8, 1}, {"16M", 8, 3}};

}  // namespace

const char* PageCaption(TPreviewParams page) {
    switch (page) {
    case ppJPEG:
        return "JPEG";
    case ppTIFF:
        return "TIFF";
    case ppGIF:
        return "GIF";
    case ppBMP:
        return "BMP";
    case ppPCX:
        return "PCX";
    case ppPNG:
        return "PNG";
    case ppTGA:
        return "TGA";
    case ppALL:
    case ppAUTO:
        break;
    }
    return "";
}

const char* PageExtension(TPreviewParams page) {
    switch (page) {
    case ppJPEG:
        return ".jpg";
    case ppTIFF:
        return ".tif";
    case ppGIF:
        return ".gif";
    case ppBMP:
        return ".bmp";
    case ppPCX:
        return ".pcx";
    case ppPNG:
        return ".png";
    case ppTGA:
        return ".tga";
    case ppALL:
    case ppAUTO:
        break;
    }
    return "";
}

TPreviewParams PageForFileType(int32_t fileType) {
    switch (fileType) {
    case ftTIFF:
        return ppTIFF;
    case ftGIF:
        return ppGIF;
    case ftJPEG:
        return ppJPEG;
    case ftPCX:
        return ppPCX;
    case ftBMP:
        return ppBMP;
    case ftPNG:
        return ppPNG;
    case ftTGA:
        return ppTGA;
    default:
        return ppAUTO;
    }
}

std::vector<TPreviewParams> PagesToShow(TPreviewParamsSet pages, int32_t fileType) {
    const TPreviewParams automatic = pages.contains(ppAUTO) ? PageForFileType(fileType) : ppAUTO;
    std::vector<TPreviewParams> shown;
    for (TPreviewParams page : kPageOrder)
        if (pages.contains(ppALL) || pages.contains(page) || page == automatic)
            shown.push_back(page);
    return shown;
}

std::span<const ColorChoice> ColorChoices(TPreviewParams page) {
    switch (page) {
    case ppTIFF:
        return kTiffColors;
    case ppGIF:
        return kGifColors;
    case ppBMP:
        return kBmpColors;
    case ppPCX:
        return kPcxColors;
    case ppPNG:
        return kPngColors;
    case ppTGA:
        return kTgaColors;
    default:
        return {};
    }
}

int ColorIndexFor(TPreviewParams page, int32_t bits, int32_t samples) {
    const auto choices = ColorChoices(page);
    if (choices.empty()) return -1;
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i].bits == bits && choices[i].samples == samples) return int(i);
    // A pair no item stands for (a set filled by a reader, or by another page):
    // show the least depth that loses nothing, so that OK does not quietly
    // throw colours away.
    const int64_t wanted = int64_t(bits) * samples;
    int best = -1;
    for (size_t i = 0; i < choices.size(); ++i) {
        const int64_t depth = int64_t(choices[i].bits) * choices[i].samples;
        if (depth >= wanted && (best < 0 || depth < int64_t(choices[size_t(best)].bits) *
                                                        choices[size_t(best)].samples))
            best = int(i);
    }
    if (best >= 0) return best;
    int richest = 0;
    for (size_t i = 1; i < choices.size(); ++i)
        if (int64_t(choices[i].bits) * choices[i].samples >
            int64_t(choices[size_t(richest)].bits) * choices[size_t(richest)].samples)
            richest = int(i);
    return richest;
}

TiffColorsState TiffPhotometricRule(TIOTIFFPhotometInterpret photometric, int colorsIndex) {
    switch (photometric) {
    case ioTIFF_CMYK:
    case ioTIFF_YCBCR:
    case ioTIFF_CIELAB:
        return {kTiffColors16M, false};
    case ioTIFF_WHITEISZERO:
    case ioTIFF_BLACKISZERO:
        return {kTiffColorsBW, false};
    default:
        return {colorsIndex == kTiffColorsBW ? kTiffColors16M : colorsIndex, true};
    }
}

TiffColorsState TiffLoadedColorsState(TIOTIFFPhotometInterpret photometric, int colorsIndex) {
    const TiffColorsState ruled = TiffPhotometricRule(photometric, colorsIndex);
    return ruled.enabled ? TiffColorsState{colorsIndex, true} : ruled;
}

void CopyPageValues(TPreviewParams page, const TIOParamsVals& from, TIOParamsVals& to) {
    if (!ColorChoices(page).empty()) {
        to.BitsPerSample = from.BitsPerSample;
        to.SamplesPerPixel = from.SamplesPerPixel;
    }
    switch (page) {
    case ppJPEG:
        to.JPEG_ColorSpace = from.JPEG_ColorSpace;
        to.JPEG_Quality = from.JPEG_Quality;
        to.JPEG_DCTMethod = from.JPEG_DCTMethod;
        to.JPEG_OptimalHuffman = from.JPEG_OptimalHuffman;
        to.JPEG_Smooth = from.JPEG_Smooth;
        to.JPEG_Progressive = from.JPEG_Progressive;
        break;
    case ppTIFF:
        to.TIFF_Compression = from.TIFF_Compression;
        to.TIFF_ImageIndex = from.TIFF_ImageIndex;
        to.TIFF_PhotometInterpret = from.TIFF_PhotometInterpret;
        to.TIFF_XPos = from.TIFF_XPos;
        to.TIFF_YPos = from.TIFF_YPos;
        to.TIFF_DocumentName = from.TIFF_DocumentName;
        to.TIFF_ImageDescription = from.TIFF_ImageDescription;
        to.TIFF_PageName = from.TIFF_PageName;
        to.TIFF_PageNumber = from.TIFF_PageNumber;
        to.TIFF_PageCount = from.TIFF_PageCount;
        break;
    case ppGIF:
        to.GIF_ImageIndex = from.GIF_ImageIndex;
        to.GIF_XPos = from.GIF_XPos;
        to.GIF_YPos = from.GIF_YPos;
        to.GIF_DelayTime = from.GIF_DelayTime;
        to.GIF_Transparent = from.GIF_Transparent;
        to.GIF_TranspColor = from.GIF_TranspColor;
        to.GIF_Interlaced = from.GIF_Interlaced;
        to.GIF_Background = from.GIF_Background;
        break;
    case ppBMP:
        to.BMP_Compression = from.BMP_Compression;
        break;
    case ppPCX:
        to.PCX_Compression = from.PCX_Compression;
        break;
    case ppPNG:
        to.PNG_Interlaced = from.PNG_Interlaced;
        to.PNG_Background = from.PNG_Background;
        to.PNG_Filter = from.PNG_Filter;
        to.PNG_Compression = from.PNG_Compression;
        break;
    case ppTGA:
        to.TGA_Compressed = from.TGA_Compressed;
        to.TGA_ImageName = from.TGA_ImageName;
        to.TGA_Descriptor = from.TGA_Descriptor;
        to.TGA_Background = from.TGA_Background;
        break;
    case ppALL:
    case ppAUTO:
        break;
    }
}

int64_t OriginalSizeBytes(const Bitmap& bmp) {
    const int64_t bits = bmp.format() == PixelFormat::Mono1 ? 1 : 24;
    return (bits * bmp.width() + 31) / 32 * 4 * bmp.height();
}

int ReducedColours(TPreviewParams page, const TIOParamsVals& v) {
    // Each case follows its writer's choice of depth.
    const int bits = v.BitsPerSample;
    const int64_t depth = int64_t(bits) * v.SamplesPerPixel;
    switch (page) {
    case ppTIFF:
        return bits == 1 && v.SamplesPerPixel == 1 ? 2 : 0;
    case ppGIF:
        return bits <= 1 ? 2 : 1 << std::min(bits, 8);
    case ppBMP:
        return bits == 1 ? 2 : bits == 4 ? 16 : v.SamplesPerPixel == 1 ? 256 : 0;
    case ppPCX:
        return depth <= 1 ? 2 : depth <= 4 ? 16 : depth <= 8 ? 256 : 0;
    // Palette PNGs keep entry 0 for the background colour.
    case ppPNG:
        return bits == 1                ? 2
               : v.SamplesPerPixel != 1 ? 0
               : bits >= 8              ? 255
                                        : 1 << std::max(bits, 1);
    case ppTGA:
        return v.SamplesPerPixel != 1 ? 0 : bits <= 1 ? 2 : bits <= 4 ? 16 : 256;
    case ppJPEG:
    case ppALL:
    case ppAUTO:
        break;
    }
    return 0;
}

bool OutcomeDiffers(TPreviewParams page, const TIOParamsVals& v) {
    // CMYK and L*a*b* TIFFs keep full colour but round every pixel on the way.
    const bool convertedTiff = page == ppTIFF && (v.TIFF_PhotometInterpret == ioTIFF_CMYK ||
                                                  v.TIFF_PhotometInterpret == ioTIFF_CIELAB);
    return page == ppJPEG || convertedTiff || ReducedColours(page, v) != 0;
}

}  // namespace tovrin::previews
