// The images of multi-image files: TIFF pages and GIF animation frames,
// counted, read one at a time and read in one pass, and hostile counts bounded.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageFrames.h"
#include "ImageIOError.h"
#include "ImageReaders.h"
#include "MultiFrameFixtures.h"
#include "TempDir.h"

namespace tovrin {
namespace {

using framefixtures::EncodeGif;
using framefixtures::GifImage;
using framefixtures::TiffPage;

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255},
    kBlack{0, 0, 0}, kYellow{255, 255, 0};

// Three pages of different sizes, depths and colours, so a mix-up shows.
const std::vector<TiffPage> kThreePages = {
    {20, 10, false, kRed, 72},
    {30, 5, true, kBlack, 200},
    {7, 9, false, kGreen, 0},
};

TEST(ImageFrames, ThreePageTiffPagesReadOneByOne) {
    test::TempDir dir;
    const std::string path = dir / "pages.tif";
    framefixtures::WriteTiff(path, kThreePages);

    EXPECT_EQ(CountImageFrames(path), 3);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("page " + std::to_string(k));
        TIOParamsVals params;
        const Bitmap page = ReadImageFrame(path, k, params);
        EXPECT_EQ(page.width(), kThreePages[size_t(k)].width);
        EXPECT_EQ(page.height(), kThreePages[size_t(k)].height);
        EXPECT_EQ(page.format(),
                  kThreePages[size_t(k)].bilevel ? PixelFormat::Mono1 : PixelFormat::Bgr24);
        EXPECT_EQ(page.pixel(page.width() - 1, page.height() - 1), kThreePages[size_t(k)].colour);
        EXPECT_EQ(params.Width, page.width());
        EXPECT_EQ(params.DpiX, kThreePages[size_t(k)].dpi);
        EXPECT_EQ(params.BitsPerSample, kThreePages[size_t(k)].bilevel ? 1 : 8);
        EXPECT_EQ(params.FileType, ftTIFF);
    }
    // The first page is exactly what the ordinary reader gives.
    TIOParamsVals a, b;
    EXPECT_EQ(ReadImageFrame(path, 0, a), ReadImageFile(path, b, {}));
}

TEST(ImageFrames, ImagePastTheLastIsRefusedNamingTheFile) {
    test::TempDir dir;
    const std::string tif = dir / "pages.tif", png = dir / "one.png";
    framefixtures::WriteTiff(tif, kThreePages);
    framefixtures::WriteBytes(png, framefixtures::EncodePng(4, 4, PNG_COLOR_TYPE_RGB, 8));
    for (const auto& [path, index] : std::vector<std::pair<std::string, int>>{
             {tif, 3}, {tif, -1}, {tif, kMaxImageFrames}, {png, 1}}) {
        SCOPED_TRACE(path + " #" + std::to_string(index));
        TIOParamsVals params;
        params.Width = 1234;
        try {
            ReadImageFrame(path, index, params);
            ADD_FAILURE() << "no error";
        } catch (const ImageIOError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
        EXPECT_EQ(params.Width, 1234) << "params changed by a failed read";
    }
}

TEST(ImageFrames, OnePassDeliversEveryPageInOrder) {
    test::TempDir dir;
    const std::string path = dir / "pages.tif";
    framefixtures::WriteTiff(path, kThreePages);
    std::vector<int> seen;
    const int n = ReadImageFrames(path, 100, [&](int32_t k, Bitmap& frame, const TIOParamsVals& p) {
        seen.push_back(k);
        EXPECT_EQ(frame.width(), kThreePages[size_t(k)].width);
        EXPECT_EQ(p.Height, kThreePages[size_t(k)].height);
        return true;
    });
    EXPECT_EQ(n, 3);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    // The callback stops the pass; maxFrames caps it.
    EXPECT_EQ(
        ReadImageFrames(path, 100, [](int32_t, Bitmap&, const TIOParamsVals&) { return false; }),
        1);
    EXPECT_EQ(ReadImageFrames(path, 2, [](int32_t, Bitmap&, const TIOParamsVals&) { return true; }),
              2);
}

TEST(ImageFrames, SingleImageFormatsHoldOneFrame) {
    test::TempDir dir;
    const std::string png = dir / "one.png", tif = dir / "one.tif";
    framefixtures::WriteBytes(png, framefixtures::EncodePng(4, 3, PNG_COLOR_TYPE_RGB, 8));
    framefixtures::WriteTiff(tif, {{5, 5, false, kBlue, 0}});
    EXPECT_EQ(CountImageFrames(png), 1);
    EXPECT_EQ(CountImageFrames(tif), 1);
    int calls = 0;
    EXPECT_EQ(ReadImageFrames(png, 10,
                              [&](int32_t, Bitmap& b, const TIOParamsVals&) {
                                  ++calls;
                                  EXPECT_EQ(b.width(), 4);
                                  return true;
                              }),
              1);
    EXPECT_EQ(calls, 1);
    // Not a picture at all: one "frame" (reading it is what reports the problem).
    const std::string junk = dir / "junk.gif";
    framefixtures::WriteBytes(junk, {'G', 'I', 'F', '8', '9', 'a', 1});
    EXPECT_EQ(CountImageFrames(junk), 1);
    EXPECT_THROW(
        ReadImageFrames(junk, 10, [](int32_t, Bitmap&, const TIOParamsVals&) { return true; }),
        ImageIOError);
    EXPECT_THROW(CountImageFrames(dir / "missing.gif"), ImageIOError);
}

// An 8 x 8 animation whose frames exercise each way an image leaves the screen:
//   0: the whole screen red
//   1: green 4 x 4 at (2, 2), restored to background afterwards (disposal 2)
//   2: blue 2 x 2 at (0, 0), every other pixel transparent, kept (disposal 1)
//   3: yellow 8 x 1 at (0, 7), restored to previous afterwards (disposal 3)
//   4: black 1 x 1 at (7, 0)
std::vector<uint8_t> Animation() {
    const std::vector<Rgb> palette = {kRed, kGreen, kBlue, kYellow, kBlack, kWhite, kWhite, kWhite};
    std::vector<GifImage> images(5);
    images[0] = {0, 0, 8, 8, 0, -1, 1};
    images[1] = {2, 2, 4, 4, 1, -1, 2};
    images[2] = {0, 0, 2, 2, 2, 7, 1, true};
    images[3] = {0, 7, 8, 1, 3, -1, 3};
    images[4] = {7, 0, 1, 1, 4, -1, 1};
    return EncodeGif(8, 8, palette, images);
}

TEST(ImageFrames, AnimatedGifFramesAreComposedAsTheyPlay) {
    const std::vector<uint8_t> gif = Animation();
    const std::string name = "anim.gif";
    EXPECT_EQ(CountImageFramesMemory(gif.data(), gif.size(), name), 5);

    struct Probe {
        int frame, x, y;
        Rgb expected;
        const char* why;
    };
    const Probe probes[] = {
        {0, 3, 3, kRed, "first image covers the screen"},
        {1, 3, 3, kGreen, "second image drawn over the first"},
        {1, 0, 0, kRed, "outside the second image the first shows"},
        {2, 3, 3, kWhite, "disposal 2 restored the green square to the background"},
        {2, 0, 0, kBlue, "third image's opaque pixel"},
        {2, 1, 0, kRed, "third image's transparent pixel shows what lies below"},
        {3, 4, 7, kYellow, "fourth image drawn"},
        {3, 0, 0, kBlue, "kept from the third image (disposal 1)"},
        {4, 4, 7, kRed, "disposal 3 restored the row under the fourth image"},
        {4, 7, 0, kBlack, "fifth image drawn"},
        {4, 0, 0, kBlue, "earlier kept pixels stay"},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.why);
        TIOParamsVals params;
        const Bitmap frame = ReadImageFrameMemory(gif.data(), gif.size(), name, p.frame, params);
        ASSERT_EQ(frame.width(), 8);
        EXPECT_EQ(frame.pixel(p.x, p.y), p.expected)
            << "frame " << p.frame << " at " << p.x << "," << p.y;
        EXPECT_EQ(params.FileType, ftGIF);
        EXPECT_EQ(params.BitsPerSample, 3);
    }

    // The one-pass reading gives the same frames; frame 0 is the ordinary reader's picture.
    std::vector<Bitmap> frames;
    ReadImageFramesMemory(gif.data(), gif.size(), name, 100,
                          [&](int32_t, Bitmap& f, const TIOParamsVals&) {
                              frames.push_back(std::move(f));
                              return true;
                          });
    ASSERT_EQ(frames.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        TIOParamsVals params;
        EXPECT_EQ(frames[size_t(k)], ReadImageFrameMemory(gif.data(), gif.size(), name, k, params))
            << k;
    }
    TIOParamsVals params;
    EXPECT_EQ(frames[0], ReadImageMemory(gif.data(), gif.size(), name, params, {}));
}

TEST(ImageFrames, DamagedAnimationKeepsTheFramesBeforeTheDamage) {
    std::vector<uint8_t> gif = Animation();
    // Cut the trailer and the last image's closing block: the image still counts,
    // but it cannot be shown.
    gif.erase(gif.end() - 2, gif.end());
    EXPECT_EQ(CountImageFramesMemory(gif.data(), gif.size(), "cut.gif"), 5);
    int delivered =
        ReadImageFramesMemory(gif.data(), gif.size(), "cut.gif", 100,
                              [](int32_t, Bitmap&, const TIOParamsVals&) { return true; });
    EXPECT_EQ(delivered, 4);
    TIOParamsVals params;
    EXPECT_THROW(ReadImageFrameMemory(gif.data(), gif.size(), "cut.gif", 4, params), ImageIOError);
}

TEST(ImageFrames, HostileGifImageCountIsBounded) {
    // A 1 x 1 image costs a few bytes, so a small file can claim a huge animation.
    std::vector<GifImage> images(size_t(kMaxImageFrames) + 5, GifImage{0, 0, 1, 1, 1, -1, 0});
    const std::vector<uint8_t> gif = EncodeGif(1, 1, {kBlack, kWhite}, images);
    EXPECT_EQ(CountImageFramesMemory(gif.data(), gif.size(), "many.gif"), kMaxImageFrames);
    int last = -1;
    EXPECT_EQ(ReadImageFramesMemory(
                  gif.data(), gif.size(), "many.gif", kMaxImageFrames * 2,
                  [&](int32_t k, Bitmap&, const TIOParamsVals&) { return last = k, true; }),
              kMaxImageFrames);
    EXPECT_EQ(last, kMaxImageFrames - 1);
}

// A little-endian TIFF: one real 1 x 1 RGB image, then `extra` empty directories
// chained after it; `loop` makes the last one point back at the first.
std::vector<uint8_t> ChainedTiff(int extra, bool loop) {
    std::vector<uint8_t> b = {'I', 'I', 42, 0, 8, 0, 0, 0};
    auto le16 = [&](int v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); };
    auto le32 = [&](uint32_t v) { le16(int(v & 0xFFFF)), le16(int(v >> 16)); };
    auto entry = [&](int tag, int type, uint32_t count, uint32_t value) {
        le16(tag), le16(type), le32(count), le32(value);
    };
    const uint32_t entries = 8, firstIfdSize = 2 + entries * 12 + 4;
    const uint32_t pixelOffset = 8 + firstIfdSize, afterPixels = pixelOffset + 4;
    le16(int(entries));
    entry(256, 3, 1, 1);            // ImageWidth
    entry(257, 3, 1, 1);            // ImageLength
    entry(258, 3, 1, 8);            // BitsPerSample (one value for every sample)
    entry(262, 3, 1, 1);            // Photometric: BlackIsZero
    entry(273, 4, 1, pixelOffset);  // StripOffsets
    entry(277, 3, 1, 1);            // SamplesPerPixel
    entry(278, 3, 1, 1);            // RowsPerStrip
    entry(279, 4, 1, 1);            // StripByteCounts
    le32(extra > 0 ? afterPixels : 0);
    le32(0x80);  // the pixel, padded to a word
    for (int i = 0; i < extra; ++i) {
        const uint32_t next = uint32_t(b.size()) + 6;
        le16(0);
        le32(i + 1 < extra ? next : loop ? 8 : 0);
    }
    return b;
}

TEST(ImageFrames, HostileTiffDirectoryChainsAreBounded) {
    struct Case {
        const char* what;
        int extra;
        bool loop;
        int expected;
    };
    const Case cases[] = {
        {"a chain longer than the cap", kMaxImageFrames + 10, false, kMaxImageFrames},
        {"a chain that loops back to the first directory", 3, true, 4},  // each counted once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> tif = ChainedTiff(c.extra, c.loop);
        const int32_t n = CountImageFramesMemory(tif.data(), tif.size(), "chain.tif");
        EXPECT_EQ(n, c.expected);
        // The real first image still reads.
        TIOParamsVals params;
        EXPECT_EQ(ReadImageFrameMemory(tif.data(), tif.size(), "chain.tif", 0, params).width(), 1);
    }
}

}  // namespace
}  // namespace tovrin
