// The preview encoder against the real save path: the size it reports is the
// size of the file TImageIO::SaveToFile writes with the same values, and the
// picture it returns is that file read back.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <atomic>
#include <filesystem>
#include <functional>

#include "ColorReduce.h"
#include "GifCoder.h"
#include "ImageIO.h"
#include "ImageReaders.h"
#include "PreviewEncoder.h"
#include "PreviewRules.h"
#include "PreviewTestSupport.h"
#include "PreviewWorker.h"
#include "TempDir.h"

namespace tovrin::previews {
namespace {

using test::ColourfulPicture;
using test::MonoPicture;

struct WriterCase {
    const char* what;
    TPreviewParams page;
    std::function<void(TIOParamsVals&)> setUp;
};

const WriterCase kWriterCases[] = {
    {"JPEG defaults", ppJPEG, [](TIOParamsVals&) {}},
    {"JPEG quality 90, progressive, optimised", ppJPEG,
     [](TIOParamsVals& v) {
         v.JPEG_Quality = 90, v.JPEG_Progressive = true, v.JPEG_OptimalHuffman = true;
     }},
    {"JPEG greyscale", ppJPEG, [](TIOParamsVals& v) { v.JPEG_ColorSpace = ioJPEG_GRAYLEV; }},
    {"TIFF 16M uncompressed", ppTIFF, [](TIOParamsVals&) {}},
    {"TIFF 16M PackBits", ppTIFF, [](TIOParamsVals& v) { v.TIFF_Compression = ioTIFF_PACKBITS; }},
    {"TIFF B/W Group 4", ppTIFF,
     [](TIOParamsVals& v) {
         v.BitsPerSample = 1, v.SamplesPerPixel = 1, v.TIFF_Compression = ioTIFF_G4FAX;
     }},
    {"TIFF CMYK", ppTIFF, [](TIOParamsVals& v) { v.TIFF_PhotometInterpret = ioTIFF_CMYK; }},
    {"GIF 256", ppGIF, [](TIOParamsVals& v) { v.SamplesPerPixel = 1; }},
    {"GIF 16 interlaced", ppGIF,
     [](TIOParamsVals& v) { v.BitsPerSample = 4, v.SamplesPerPixel = 1, v.GIF_Interlaced = true; }},
    {"GIF B/W", ppGIF, [](TIOParamsVals& v) { v.BitsPerSample = 1, v.SamplesPerPixel = 1; }},
    {"BMP 16M", ppBMP, [](TIOParamsVals&) {}},
    {"BMP 256 RLE", ppBMP,
     [](TIOParamsVals& v) { v.SamplesPerPixel = 1, v.BMP_Compression = ioBMP_RLE; }},
    {"BMP 16", ppBMP, [](TIOParamsVals& v) { v.BitsPerSample = 4, v.SamplesPerPixel = 1; }},
    {"BMP B/W", ppBMP, [](TIOParamsVals& v) { v.BitsPerSample = 1, v.SamplesPerPixel = 1; }},
    {"PCX 16M RLE", ppPCX, [](TIOParamsVals&) {}},
    {"PCX 16 uncompressed", ppPCX,
     [](TIOParamsVals& v) {
         v.BitsPerSample = 4, v.SamplesPerPixel = 1, v.PCX_Compression = ioPCX_UNCOMPRESSED;
     }},
    {"PCX 256", ppPCX, [](TIOParamsVals& v) { v.SamplesPerPixel = 1; }},
    {"PNG 16M Paeth level 9", ppPNG,
     [](TIOParamsVals& v) { v.PNG_Filter = ioPNG_FILTER_PAETH, v.PNG_Compression = 9; }},
    {"PNG 256 interlaced", ppPNG,
     [](TIOParamsVals& v) { v.SamplesPerPixel = 1, v.PNG_Interlaced = true; }},
    {"PNG B/W", ppPNG, [](TIOParamsVals& v) { v.BitsPerSample = 1, v.SamplesPerPixel = 1; }},
    {"TGA 16M RLE", ppTGA, [](TIOParamsVals&) {}},
    {"TGA 256 uncompressed", ppTGA,
     [](TIOParamsVals& v) { v.SamplesPerPixel = 1, v.TGA_Compressed = false; }},
    {"TGA B/W", ppTGA, [](TIOParamsVals& v) { v.BitsPerSample = 1, v.SamplesPerPixel = 1; }},
};

// The picture a file holds as the viewer would show it.
void ExpectSamePicture(const Bitmap& a, const Bitmap& b, const char* what) {
    ASSERT_EQ(a.width(), b.width()) << what;
    ASSERT_EQ(a.height(), b.height()) << what;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!(a.pixel(x, y) == b.pixel(x, y))) {
                ADD_FAILURE() << what << ": first difference at " << x << ", " << y;
                return;
            }
}

// The picture `picture` reduced to `colours` as the palette writers reduce it.
Bitmap Reduced(const Bitmap& picture, int colours) {
    const ReducedImage r = colours == 2 ? ReduceTo1Bit(picture) : ReduceColors(picture, colours);
    Bitmap out(picture.width(), picture.height(), PixelFormat::Bgr24);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) out.setPixel(x, y, r.palette[r.at(x, y)]);
    return out;
}

// A saved file as the viewer shows it. The Targa reader takes no 1-bit files,
// which the Targa writer makes for "B/W"; for those the reduced picture stands in.
Bitmap ReadBack(const std::string& file, const Bitmap& picture, TPreviewParams page,
                const TIOParamsVals& values) {
    TIOParamsVals scratch;
    if (page == ppTGA && ReducedColours(page, values) == 2) return Reduced(picture, 2);
    return ReadImageFile(file, scratch, {});
}

TEST(PreviewEncoder, MatchesTheSavedFileForEveryWriterMode) {
    test::TempDir dir("tovrin_previews");
    for (const Bitmap& picture : {ColourfulPicture(37, 23), MonoPicture(29, 11)}) {
        for (const WriterCase& c : kWriterCases) {
            TIOParamsVals values;
            c.setUp(values);
            const TPreviewOutcome outcome = EncodePreview(picture, c.page, values);
            ASSERT_TRUE(outcome.error.empty()) << c.what << ": " << outcome.error;

            Bitmap saved = picture;
            TImageIO io;
            io.AttachBitmap(&saved);
            io.Params = values;
            const std::string file = dir / (std::string("saved") + PageExtension(c.page));
            io.SaveToFile(file);
            EXPECT_EQ(outcome.compressedBytes, std::filesystem::file_size(file)) << c.what;

            const Bitmap readBack = ReadBack(file, picture, c.page, values);
            const Bitmap& shown = outcome.resultIsOriginal ? picture : outcome.result;
            ExpectSamePicture(shown, readBack, c.what);
            // Only lossless full-colour files may skip the decode.
            EXPECT_EQ(outcome.resultIsOriginal, !OutcomeDiffers(c.page, values)) << c.what;
        }
    }
}

TEST(PreviewEncoder, PaletteResultsAreThePictureReducedToTheChosenColours) {
    const Bitmap picture = ColourfulPicture(40, 30);
    struct Case {
        const char* what;
        TPreviewParams page;
        int bits, samples;
        int colours;  // 2: black and white
    } cases[] = {
        {"BMP 16", ppBMP, 4, 1, 16},   {"BMP 256", ppBMP, 8, 1, 256}, {"PCX 16", ppPCX, 4, 1, 16},
        {"PNG 256", ppPNG, 8, 1, 255}, {"GIF 32", ppGIF, 5, 1, 32},   {"TGA 256", ppTGA, 8, 1, 256},
        {"PNG B/W", ppPNG, 1, 1, 2},   {"TIFF B/W", ppTIFF, 1, 1, 2}, {"GIF B/W", ppGIF, 1, 1, 2},
        {"TGA B/W", ppTGA, 1, 1, 2},   {"PCX B/W", ppPCX, 1, 1, 2},   {"BMP B/W", ppBMP, 1, 1, 2},
    };
    for (const Case& c : cases) {
        TIOParamsVals values;
        values.BitsPerSample = c.bits;
        values.SamplesPerPixel = c.samples;
        const TPreviewOutcome outcome = EncodePreview(picture, c.page, values);
        ASSERT_TRUE(outcome.error.empty()) << c.what << ": " << outcome.error;
        ASSERT_FALSE(outcome.resultIsOriginal) << c.what;

        EXPECT_EQ(ReducedColours(c.page, values), c.colours) << c.what;
        ExpectSamePicture(outcome.result, Reduced(picture, c.colours), c.what);
    }
}

TEST(PreviewEncoder, LeavesTheCallersValuesAndNoFileBehind) {
    // The writers record their palette in the set they are given; the preview
    // gives them a copy. Nothing is written to the working folder either.
    test::TempDir dir("tovrin_previews_cwd");
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    TIOParamsVals values;
    values.SamplesPerPixel = 1;
    const TIOParamsVals copy = values;
    const TPreviewOutcome outcome = EncodePreview(ColourfulPicture(20, 20), ppBMP, values);
    std::filesystem::current_path(before);
    EXPECT_TRUE(outcome.error.empty());
    EXPECT_TRUE(values == copy);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(PreviewEncoder, ReportsWhatCannotBePreviewed) {
    EXPECT_FALSE(EncodePreview(Bitmap(), ppJPEG, {}).error.empty()) << "an empty picture";
    EXPECT_FALSE(EncodePreview(ColourfulPicture(4, 4), ppAUTO, {}).error.empty()) << "no page";

    const GifEncoderFn installed = DefGIF_LZWCOMPFUNC.exchange(nullptr);
    const TPreviewOutcome gif = EncodePreview(ColourfulPicture(4, 4), ppGIF, {});
    DefGIF_LZWCOMPFUNC = installed;
    EXPECT_EQ(gif.error, "GIF writing is not available");
}

TEST(PreviewEncoder, StopsWhenSuperseded) {
    const Bitmap picture = ColourfulPicture(300, 200);
    for (TPreviewParams page : kPageOrder) {
        // Superseded after the first write: the writer stops, and nothing
        // is reported, not even an error.
        int asked = 0;
        const TPreviewOutcome outcome =
            EncodePreview(picture, page, {}, [&] { return ++asked > 1; });
        EXPECT_TRUE(outcome.error.empty()) << PageCaption(page);
        EXPECT_EQ(outcome.compressedBytes, 0u) << PageCaption(page);
        EXPECT_TRUE(outcome.result.empty()) << PageCaption(page);
    }
}

TEST(PreviewEncoder, ReportsProgressUpToTheEnd) {
    std::vector<int> seen;
    TIOParamsVals values;
    const TPreviewOutcome outcome = EncodePreview(ColourfulPicture(50, 60), ppJPEG, values, {},
                                                  [&](int p) { seen.push_back(p); });
    ASSERT_TRUE(outcome.error.empty());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 100);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST(PreviewWorker, DeliversOnlyTheNewestRequest) {
    auto picture = std::make_shared<const Bitmap>(ColourfulPicture(64, 48));
    TPreviewWorker worker(picture);
    QSignalSpy finished(&worker, &TPreviewWorker::Finished);
    TIOParamsVals low, high;
    low.JPEG_Quality = 5;
    high.JPEG_Quality = 95;
    worker.Request(ppJPEG, low);
    const quint64 newest = worker.Request(ppJPEG, high);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !finished.isEmpty() && finished.last().at(0).toULongLong() == newest; },
        60000));
    // The older job may have ended before it was superseded; the newest is last
    // and carries the size of its own values.
    const auto outcome = finished.last().at(2).value<TPreviewOutcomePtr>();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->compressedBytes, EncodePreview(*picture, ppJPEG, high).compressedBytes);
    EXPECT_EQ(finished.last().at(1).toInt(), int(ppJPEG));
}

TEST(PreviewWorker, CanBeDestroyedWhileEncoding) {
    // A large picture with the slowest PNG settings: the destructor must stop
    // the job and return, not crash or wait for a full encode to end.
    auto picture = std::make_shared<const Bitmap>(ColourfulPicture(2000, 1500));
    TIOParamsVals values;
    values.PNG_Filter = ioPNG_FILTER_PAETH;
    values.PNG_Compression = 9;
    {
        TPreviewWorker worker(picture);
        worker.Request(ppPNG, values);
    }
    SUCCEED();
}

}  // namespace
}  // namespace tovrin::previews
