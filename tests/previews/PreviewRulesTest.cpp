// The dialog's rules without a screen: which pages show, the "Colors" items,
// the TIFF photometric rule, what OK copies and the original size.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PreviewRules.h"
#include "PreviewTestSupport.h"

namespace tovrin::previews {
namespace {

std::string Captions(const std::vector<TPreviewParams>& pages) {
    std::string s;
    for (TPreviewParams p : pages) s += std::string(s.empty() ? "" : " ") + PageCaption(p);
    return s;
}

TEST(PreviewRules, PagesToShowFollowTheSetAndTheFileType) {
    struct Case {
        const char* what;
        TPreviewParamsSet pages;
        int32_t fileType;
        const char* shown;
    } cases[] = {
        {"one page", {ppBMP}, ftNone, "BMP"},
        {"every page, in the dialog's order", {ppALL}, ftNone, "JPEG TIFF GIF BMP PCX PNG TGA"},
        {"asked out of order", {ppTGA, ppJPEG, ppPNG}, ftNone, "JPEG PNG TGA"},
        {"auto: TIFF file", {ppAUTO}, ftTIFF, "TIFF"},
        {"auto: GIF file", {ppAUTO}, ftGIF, "GIF"},
        {"auto: JPEG file", {ppAUTO}, ftJPEG, "JPEG"},
        {"auto: PCX file", {ppAUTO}, ftPCX, "PCX"},
        {"auto: BMP file", {ppAUTO}, ftBMP, "BMP"},
        {"auto: PNG file", {ppAUTO}, ftPNG, "PNG"},
        {"auto: TGA file", {ppAUTO}, ftTGA, "TGA"},
        {"auto adds to the pages asked for", {ppAUTO, ppBMP}, ftJPEG, "JPEG BMP"},
        {"auto of the same page shows it once", {ppAUTO, ppPNG}, ftPNG, "PNG"},
        {"auto: no file type yet", {ppAUTO}, ftNone, ""},
        {"auto: any-map", {ppAUTO}, ftPXM, ""},
        {"auto: icon", {ppAUTO}, ftICO, ""},
        {"auto: metafile", {ppAUTO}, ftWMF, ""},
        {"auto: unknown code", {ppAUTO}, 99, ""},
        {"auto with an any-map keeps the other pages", {ppAUTO, ppGIF}, ftPXM, "GIF"},
        {"empty set", {}, ftJPEG, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Captions(PagesToShow(c.pages, c.fileType)), c.shown) << c.what;
}

TEST(PreviewRules, ColorItemsStandForTheirBitsAndSamples) {
    struct Case {
        TPreviewParams page;
        std::vector<std::string> items;
        std::vector<std::pair<int, int>> pairs;
    } cases[] = {
        {ppTIFF, {"B/W", "16", "256", "65536", "16M"}, {{1, 1}, {4, 1}, {8, 1}, {16, 1}, {8, 3}}},
        {ppGIF,
         {"B/W", "4", "8", "16", "32", "64", "128", "256"},
         {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}}},
        {ppBMP,
         {"B/W", "16", "256", "65536", "16M", "16M (32bit)"},
         {{1, 1}, {4, 1}, {8, 1}, {5, 3}, {8, 3}, {8, 3}}},
        {ppPCX, {"B/W", "16", "256", "16M"}, {{1, 1}, {4, 1}, {8, 1}, {8, 3}}},
        {ppPNG, {"B/W", "256", "16M"}, {{1, 1}, {8, 1}, {8, 3}}},
        {ppTGA, {"B/W", "256", "16M"}, {{1, 1}, {8, 1}, {8, 3}}},
    };
    for (const Case& c : cases) {
        const auto choices = ColorChoices(c.page);
        ASSERT_EQ(choices.size(), c.items.size()) << PageCaption(c.page);
        for (size_t i = 0; i < choices.size(); ++i) {
            EXPECT_EQ(choices[i].caption, c.items[i]) << PageCaption(c.page) << " item " << i;
            EXPECT_EQ(std::make_pair(choices[i].bits, choices[i].samples), c.pairs[i])
                << PageCaption(c.page) << " " << c.items[i];
        }
    }
    EXPECT_TRUE(ColorChoices(ppJPEG).empty());
}

TEST(PreviewRules, StoredColoursShowAsTheItemThatKeepsThem) {
    struct Case {
        const char* what;
        TPreviewParams page;
        int bits, samples;
        int index;
    } cases[] = {
        {"exact pair", ppTIFF, 16, 1, 3},
        {"two items with one pair: the first", ppBMP, 8, 3, 4},
        {"GIF of the default full colour shows its richest", ppGIF, 8, 3, 7},
        {"GIF 16 colours", ppGIF, 4, 1, 3},
        {"PNG 16 colours keeps them in 256", ppPNG, 4, 1, 1},
        {"PCX 16 bits grey needs full colour", ppPCX, 16, 1, 3},
        {"TGA 2 bits is more than B/W", ppTGA, 2, 1, 1},
        {"nonsense zero", ppBMP, 0, 0, 0},
        {"JPEG has no colours", ppJPEG, 8, 3, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorIndexFor(c.page, c.bits, c.samples), c.index) << c.what;
}

TEST(PreviewRules, TiffPhotometricRestrictsTheColours) {
    struct Case {
        TIOTIFFPhotometInterpret photometric;
        int before;
        TiffColorsState after;
    } cases[] = {
        {ioTIFF_CMYK, kTiffColorsBW, {kTiffColors16M, false}},
        {ioTIFF_CMYK, 2, {kTiffColors16M, false}},
        {ioTIFF_YCBCR, 1, {kTiffColors16M, false}},
        {ioTIFF_CIELAB, kTiffColorsBW, {kTiffColors16M, false}},
        {ioTIFF_WHITEISZERO, kTiffColors16M, {kTiffColorsBW, false}},
        {ioTIFF_BLACKISZERO, 2, {kTiffColorsBW, false}},
        {ioTIFF_RGB, kTiffColorsBW, {kTiffColors16M, true}},
        {ioTIFF_RGB, 2, {2, true}},
        {ioTIFF_RGBPALETTE, kTiffColorsBW, {kTiffColors16M, true}},
        {ioTIFF_RGBPALETTE, 3, {3, true}},
        {ioTIFF_TRANSPMASK, kTiffColorsBW, {kTiffColors16M, true}},
        {ioTIFF_TRANSPMASK, 1, {1, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TiffPhotometricRule(c.photometric, c.before), c.after)
            << "photometric " << int(c.photometric) << " from item " << c.before;
}

TEST(PreviewRules, LoadedTiffValuesChangeOnlyUnderAPhotometricThatFixesThem) {
    // A stored "B/W" under RGB is a choice the enabled box allows; loading it
    // must keep it, while CMYK can only show full colour.
    EXPECT_EQ(TiffLoadedColorsState(ioTIFF_RGB, kTiffColorsBW),
              (TiffColorsState{kTiffColorsBW, true}));
    EXPECT_EQ(TiffLoadedColorsState(ioTIFF_CMYK, kTiffColorsBW),
              (TiffColorsState{kTiffColors16M, false}));
    EXPECT_EQ(TiffLoadedColorsState(ioTIFF_BLACKISZERO, 2),
              (TiffColorsState{kTiffColorsBW, false}));
}

TEST(PreviewRules, CopyPageValuesTouchesOnlyThatPage) {
    // A set where every value differs from the defaults; copying one page into
    // the defaults must change exactly the values that page edits.
    TIOParamsVals edited;
    edited.BitsPerSample = 4;
    edited.SamplesPerPixel = 1;
    edited.JPEG_Quality = 91;
    edited.JPEG_ColorSpace = ioJPEG_CMYK;
    edited.TIFF_Compression = ioTIFF_G4FAX;
    edited.TIFF_DocumentName = "plan";
    edited.GIF_DelayTime = 40;
    edited.GIF_Background = Rgb{1, 2, 3};
    edited.BMP_Compression = ioBMP_RLE;
    edited.PCX_Compression = ioPCX_UNCOMPRESSED;
    edited.PNG_Filter = ioPNG_FILTER_PAETH;
    edited.TGA_ImageName = "job";
    edited.BMP_Version = ioBMP_BMOS2V2;  // edited on no page
    edited.FileName = "x.bmp";           // edited on no page

    struct Case {
        TPreviewParams page;
        std::function<void(TIOParamsVals&)> expect;
    } cases[] = {
        {ppJPEG,
         [](TIOParamsVals& v) {
             v.JPEG_Quality = 91;
             v.JPEG_ColorSpace = ioJPEG_CMYK;
         }},
        {ppTIFF,
         [](TIOParamsVals& v) {
             v.BitsPerSample = 4, v.SamplesPerPixel = 1;
             v.TIFF_Compression = ioTIFF_G4FAX;
             v.TIFF_DocumentName = "plan";
         }},
        {ppGIF,
         [](TIOParamsVals& v) {
             v.BitsPerSample = 4, v.SamplesPerPixel = 1;
             v.GIF_DelayTime = 40;
             v.GIF_Background = Rgb{1, 2, 3};
         }},
        {ppBMP,
         [](TIOParamsVals& v) {
             v.BitsPerSample = 4, v.SamplesPerPixel = 1, v.BMP_Compression = ioBMP_RLE;
         }},
        {ppPCX,
         [](TIOParamsVals& v) {
             v.BitsPerSample = 4, v.SamplesPerPixel = 1, v.PCX_Compression = ioPCX_UNCOMPRESSED;
         }},
        {ppPNG,
         [](TIOParamsVals& v) {
             v.BitsPerSample = 4, v.SamplesPerPixel = 1, v.PNG_Filter = ioPNG_FILTER_PAETH;
         }},
        {ppTGA,
         [](TIOParamsVals& v) {
             v.BitsPerSample = 4, v.SamplesPerPixel = 1, v.TGA_ImageName = "job";
         }},
    };
    for (const Case& c : cases) {
        TIOParamsVals to, expected;
        CopyPageValues(c.page, edited, to);
        c.expect(expected);
        EXPECT_TRUE(to == expected) << PageCaption(c.page);
    }
}

TEST(PreviewRules, OriginalSizeCountsPaddedRows) {
    struct Case {
        const char* what;
        int w, h;
        PixelFormat format;
        int64_t bytes;
    } cases[] = {
        {"1-bit, 33 wide: two dwords a row", 33, 5, PixelFormat::Mono1, 2 * 4 * 5},
        {"1-bit, 1 wide", 1, 7, PixelFormat::Mono1, 4 * 7},
        {"1-bit, 32 wide: no padding", 32, 3, PixelFormat::Mono1, 4 * 3},
        {"24-bit, 7 wide: 21 bytes padded to 24", 7, 3, PixelFormat::Bgr24, 24 * 3},
        {"24-bit, 1 wide: 3 bytes padded to 4", 1, 11, PixelFormat::Bgr24, 4 * 11},
        {"24-bit, 13 wide: 39 bytes padded to 40", 13, 2, PixelFormat::Bgr24, 40 * 2},
        {"24-bit drawing 4000 x 3000", 4000, 3000, PixelFormat::Bgr24, int64_t(12000) * 3000},
        {"empty", 0, 0, PixelFormat::None, 0},
    };
    for (const Case& c : cases) {
        const Bitmap b = c.format == PixelFormat::None ? Bitmap() : Bitmap(c.w, c.h, c.format);
        EXPECT_EQ(OriginalSizeBytes(b), c.bytes) << c.what;
    }
}

}  // namespace
}  // namespace tovrin::previews
