// A rich drawing (every entity kind, blocks inserted many times with scales and
// rotations, dashed linetypes, wide polylines, text, hatches) rendered through the
// whole pipeline, its pixels reduced to a 64-bit FNV-1a digest and compared with
// the digest recorded when the painters were first written. The painters are
// tuned for speed; this keeps every such change pixel-exact over far more cases
// than the hand-drawn goldens. Below it, the shortcuts the painters take are
// checked against the plain computations they replace.
//
// Text pixels come from FreeType and the Liberation fonts of Debian 12; on another
// system the digests with text may differ for that reason alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Drawing.h"
#include "Mapping.h"
#include "PaintContext.h"
#include "Palette.h"
#include "RenderTestUtil.h"
#include "RenderDrawing.h"

using namespace tovrin;
using namespace tovrin::render;

namespace {

struct Lcg {
    uint64_t s = 0x9E3779B97F4A7C15ULL;
    uint32_t next() {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return uint32_t(s >> 33);
    }
    // An integer in [lo, hi].
    int64_t in(int64_t lo, int64_t hi) { return lo + int64_t(next() % uint64_t(hi - lo + 1)); }
};

class DxfText {
public:
    void Pair(int code, const std::string& value) {
        s_ += std::to_string(code);
        s_ += '\n';
        s_ += value;
        s_ += '\n';
    }
    void Int(int code, int64_t v) { Pair(code, std::to_string(v)); }
    // A number given in thousandths, written without the locale.
    void Milli(int code, int64_t milli) {
        const int64_t a = milli < 0 ? -milli : milli;
        std::string frac = std::to_string(a % 1000);
        frac.insert(0, 3 - frac.size(), '0');
        Pair(code, (milli < 0 ? "-" : "") + std::to_string(a / 1000) + "." + frac);
    }
    const std::string& str() const { return s_; }

private:
    std::string s_;
};

const char* const kLayers[] = {"WALLS", "DOORS", "NOTES", "FURN", "DOTS"};
const char* const kLayerTypes[] = {"DASHED", "CONTINUOUS", "DASHDOT", "DIVIDE", "DOT"};
const char* const kTypes[] = {"BYLAYER", "BYLAYER", "CONTINUOUS", "DASHED", "DOT", "DASHDOT", "DIVIDE"};

void Common(DxfText& o, Lcg& r) {
    o.Pair(8, kLayers[r.in(0, 4)]);
    o.Pair(6, kTypes[r.in(0, 6)]);
    if (r.in(0, 2) == 0) o.Int(62, r.in(1, 255));
}

// One entity of a random kind around (cx, cy) (thousandths), `size` units across.
void Entity(DxfText& o, Lcg& r, int64_t cx, int64_t cy, int64_t size) {
    auto near = [&](int64_t c) { return c + r.in(-size * 1000, size * 1000); };
    switch (r.in(0, 8)) {
        case 0:
        case 1:
            o.Pair(0, "LINE");
            Common(o, r);
            o.Milli(10, near(cx)), o.Milli(20, near(cy));
            if (r.in(0, 9) == 0) o.Milli(11, near(cx)), o.Milli(21, near(cy));  // sometimes zero length
            else o.Milli(11, near(cx)), o.Milli(21, near(cy));
            break;
        case 2:
            o.Pair(0, "CIRCLE");
            Common(o, r);
            o.Milli(10, cx), o.Milli(20, cy), o.Milli(40, r.in(100, size * 1000));
            break;
        case 3:
            o.Pair(0, "ARC");
            Common(o, r);
            o.Milli(10, cx), o.Milli(20, cy), o.Milli(40, r.in(100, size * 1000));
            o.Milli(50, r.in(-30000, 400000)), o.Milli(51, r.in(0, 360000));
            break;
        case 4: {
            o.Pair(0, "LWPOLYLINE");
            Common(o, r);
            const int n = int(r.in(2, 7));
            o.Int(90, n), o.Int(70, r.in(0, 1));
            if (r.in(0, 2) == 0) o.Milli(43, r.in(0, 3000));
            for (int i = 0; i < n; ++i) {
                o.Milli(10, near(cx)), o.Milli(20, near(cy));
                if (r.in(0, 2) == 0) o.Milli(42, r.in(-2000, 2000));
            }
            break;
        }
        case 5: {
            o.Pair(0, "POLYLINE");
            Common(o, r);
            o.Int(66, 1), o.Int(70, r.in(0, 1));
            if (r.in(0, 1) == 0) o.Milli(40, r.in(0, 2500));
            const int n = int(r.in(2, 6));
            for (int i = 0; i < n; ++i) {
                o.Pair(0, "VERTEX");
                o.Pair(8, "0");
                o.Milli(10, near(cx)), o.Milli(20, near(cy));
                if (r.in(0, 2) == 0) o.Milli(42, r.in(-1500, 1500));
            }
            o.Pair(0, "SEQEND");
            break;
        }
        case 6:
            o.Pair(0, "3DFACE");
            Common(o, r);
            for (int k = 0; k < 4; ++k) o.Milli(10 + k, near(cx)), o.Milli(20 + k, near(cy));
            o.Int(70, r.in(0, 15));
            break;
        case 7:
            o.Pair(0, "TEXT");
            Common(o, r);
            o.Milli(10, cx), o.Milli(20, cy), o.Milli(40, r.in(1500, 6000));
            o.Pair(1, "Room " + std::to_string(r.in(1, 999)));
            o.Milli(50, r.in(0, 360000));
            o.Int(72, r.in(0, 2)), o.Int(73, r.in(0, 3));
            o.Milli(11, near(cx)), o.Milli(21, near(cy));
            break;
        default: {
            static const int64_t kAngles[] = {0, 45000, 90000, 135000, 30000};
            o.Pair(0, "HATCH");
            Common(o, r);
            o.Pair(2, "ANSI31");
            o.Int(91, 1), o.Int(92, 2), o.Int(73, 1);
            const int n = int(r.in(3, 6));
            o.Int(93, n);
            for (int i = 0; i < n; ++i) {
                o.Milli(10, near(cx)), o.Milli(20, near(cy));
                if (r.in(0, 3) == 0) o.Milli(42, r.in(-1000, 1000));
            }
            o.Int(98, 0);
            o.Milli(53, kAngles[r.in(0, 4)]);
            break;
        }
    }
}

std::string RichDrawing() {
    Lcg r;
    DxfText o;
    o.Pair(0, "SECTION"), o.Pair(2, "HEADER");
    o.Pair(9, "$EXTMIN"), o.Milli(10, 250000), o.Milli(20, 200000);
    o.Pair(9, "$EXTMAX"), o.Milli(10, 700000), o.Milli(20, 500000);
    o.Pair(0, "ENDSEC");
    o.Pair(0, "SECTION"), o.Pair(2, "TABLES"), o.Pair(0, "TABLE"), o.Pair(2, "LAYER");
    for (int i = 0; i < 5; ++i) {
        o.Pair(0, "LAYER"), o.Pair(2, kLayers[i]), o.Int(62, i + 1), o.Pair(6, kLayerTypes[i]);
    }
    o.Pair(0, "ENDTAB"), o.Pair(0, "ENDSEC");
    o.Pair(0, "SECTION"), o.Pair(2, "BLOCKS");
    for (int b = 0; b < 4; ++b) {
        o.Pair(0, "BLOCK"), o.Pair(8, "0"), o.Pair(2, "B" + std::to_string(b));
        o.Milli(10, b == 3 ? 2000 : 0), o.Milli(20, b == 3 ? -1000 : 0);
        for (int i = 0; i < 14; ++i) Entity(o, r, r.in(-8000, 8000), r.in(-8000, 8000), 8);
        o.Pair(0, "ENDBLK");
    }
    o.Pair(0, "ENDSEC");
    o.Pair(0, "SECTION"), o.Pair(2, "ENTITIES");
    for (int i = 0; i < 900; ++i) {
        const int64_t cx = r.in(0, 1000000), cy = r.in(0, 750000);
        if (r.in(0, 4) == 0) {
            static const int64_t kScales[] = {1000, 2000, 500, -1000, 1500, 3000};
            o.Pair(0, "INSERT"), o.Pair(8, kLayers[r.in(0, 4)]), o.Pair(2, "B" + std::to_string(r.in(0, 3)));
            o.Milli(10, cx), o.Milli(20, cy);
            o.Milli(41, kScales[r.in(0, 5)]), o.Milli(42, kScales[r.in(0, 5)]);
            o.Milli(50, r.in(0, 4) == 0 ? 90000 * r.in(0, 3) : r.in(-360000, 720000));
        } else {
            Entity(o, r, cx, cy, 30);
        }
    }
    o.Pair(0, "ENDSEC"), o.Pair(0, "EOF");
    return o.str();
}

uint64_t Digest(const Bitmap& b) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (int y = 0; y < b.height(); ++y) {
        const uint8_t* p = b.row(y);
        for (int i = 0; i < b.width() * 3; ++i) h = (h ^ p[i]) * 0x100000001b3ULL;
    }
    return h;
}

// A fixed-size render of the rich drawing with the fonts every run has.
ProgramSettings RichSettings(int extentsMode, int colorMode, int width, int height) {
    ProgramSettings settings;
    settings.SizeMode = 4;
    settings.TargetWidth = width;
    settings.TargetHeight = height;
    settings.ExtentsMode = extentsMode;
    settings.ColorMode = colorMode;
    settings.FontName = "Liberation Sans";
    return settings;
}

struct DigestCase {
    const char* name;
    int extentsMode;  // 1: the whole drawing; 0: the header window, much cut off at the edges
    int colorMode;
    int width, height;
    uint64_t digest;
};

class PaintDigestTest : public ::testing::TestWithParam<DigestCase> {};

TEST_P(PaintDigestTest, RichDrawingMatchesRecordedPixels) {
    static dxf::Drawing drawing;
    if (drawing.InsertList.empty()) dxf::LoadDxfText(drawing, RichDrawing(), "rich.dxf");
    ASSERT_GT(drawing.InsertList.count(), 100);
    ASSERT_GT(drawing.HatchList.count(), 50);
    ASSERT_GT(drawing.TextList.count(), 50);
    ASSERT_GT(drawing.PolylineList.count(), 50);
    const DigestCase& c = GetParam();
    ProgramSettings settings = RichSettings(c.extentsMode, c.colorMode, c.width, c.height);
    RenderState state;
    Bitmap bitmap;
    RenderDrawing(drawing, settings, state, bitmap, c.width, c.height);
    ASSERT_EQ(bitmap.width(), c.width);
    ASSERT_EQ(bitmap.height(), c.height);
    if (const char* dir = std::getenv("TOVRIN_DIGEST_DUMP")) {  // to look at the pictures
        std::ofstream out(std::string(dir) + "/" + c.name + ".ppm", std::ios::binary);
        out << "P6\n" << c.width << ' ' << c.height << "\n255\n";
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const Rgb p = bitmap.pixel(x, y);
                out << char(p.r) << char(p.g) << char(p.b);
            }
    }
    EXPECT_EQ(Digest(bitmap), c.digest) << std::hex << "0x" << Digest(bitmap);
}

INSTANTIATE_TEST_SUITE_P(Cases, PaintDigestTest,
                         ::testing::Values(DigestCase{"whole", 1, 1, 1000, 750, 0x8a4de4bccd6b7aa8ULL},
                                           DigestCase{"cut", 0, 1, 1200, 800, 0xf1d2136c48cbce68ULL},
                                           DigestCase{"bw", 1, 0, 640, 480, 0x8a4192559c7c681fULL}),
                         [](const auto& info) { return std::string(info.param.name); });

// Painters set up pens through a per-paint memory of what each pair of names gives;
// it must give what the plain lookup gives, for every name and colour, in any order
// and in both colour modes.
TEST(RecordPenTest, MatchesThePlainLookup) {
    dxf::Drawing d;
    test::AddLayer(d, "GREEN", 3, "CONTINUOUS");
    test::AddLayer(d, "DIV", 5, "DIVIDE");
    test::AddLayer(d, "OFF", -1, "DASHED");
    test::AddLayer(d, "BIG", 300, "DOT");
    test::AddLayer(d, "0", 7, "DASHDOT");
    const dxf::DxfString layers[] = {dxf::DxfString("GREEN"), dxf::DxfString("DIV"), dxf::DxfString("OFF"),
                                     dxf::DxfString("BIG"),   dxf::DxfString("NONE"), dxf::DxfString()};
    const dxf::DxfString types[] = {dxf::DxfString("BYLAYER"), dxf::DxfString("DASHED"), dxf::DxfString("DOT"),
                                    dxf::DxfString("CONTINUOUS"), dxf::DxfString()};
    const int colors[] = {0, 1, 7, 256, 257, -3, 1000};
    for (int mode : {1, 0}) {
        ProgramSettings settings;
        settings.ColorMode = mode;
        const PaintContext ctx(d, settings, PaintFrame{});
        Bitmap b = test::WhiteBitmap(1, 1);
        RasterCanvas plain(b), remembered(b);
        for (int round = 0; round < 2; ++round)  // the second round answers from memory
            for (const auto& layer : layers)
                for (const auto& type : types)
                    for (int color : colors) {
                        SetupPen(ctx, color, layer.view(), type.view(), plain);
                        SetupRecordPen(ctx, color, layer, type, remembered);
                        ASSERT_EQ(remembered.pen(), plain.pen())
                            << mode << ' ' << layer.str() << ' ' << type.str() << ' ' << color;
                    }
    }
}

// The insert mapping turns both coordinates of a point with one call; it must give
// exactly what the two single-axis rotations give.
TEST(RotatePointTest, BothAxesMatchSingleAxisCalls) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-1000, 1000), angle(-7, 14);
    for (int i = 0; i < 200000; ++i) {
        const float x = i % 97 == 0 ? 0.0f : coord(rng), y = i % 89 == 0 ? 0.0f : coord(rng);
        const float a = i % 13 == 0 ? float(kDrawingPi / 2) * float(i % 5) : angle(rng);
        dxf::RotatedPoint both = dxf::RotatePointXY(x, y, a);
        ASSERT_EQ(both.x, dxf::RotatePoint(x, y, a, 'x')) << x << ' ' << y << ' ' << a;
        ASSERT_EQ(both.y, dxf::RotatePoint(x, y, a, 'y')) << x << ' ' << y << ' ' << a;
    }
}

// Large bitmaps are painted as two row bands on two threads. Whatever the split
// row, the two bands together must give byte for byte the pixels of a paint on
// one thread: split through the middle of a dashed line, a hatch, a wide
// polyline and text, and at an odd row.
TEST(BandedPaintTest, EverySplitGivesTheSinglePaint) {
    dxf::Drawing drawing;
    dxf::LoadDxfText(drawing, RichDrawing(), "rich.dxf");
    struct Case {
        int extentsMode, colorMode, width, height;
    };
    std::set<std::string> crossed;
    for (const Case c : {Case{1, 1, 1000, 750}, Case{0, 1, 1200, 800}, Case{1, 0, 640, 480}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        ProgramSettings settings = RichSettings(c.extentsMode, c.colorMode, c.width, c.height);
        RenderState state;
        Bitmap single;
        RenderDrawing(drawing, settings, state, single, c.width, c.height);
        ASSERT_EQ(PaintSplitRow(c.width, c.height), 0) << "small enough for one thread";
        const PaintFrame frame = PaintFrame::From(state.window, state.view);

        // The middle row of a top-level record's points, when it spans a few rows
        // well inside the bitmap.
        std::vector<std::pair<std::string, int>> splits{{"odd row", c.height / 2 + (c.height / 2 + 1) % 2},
                                                        {"first row", 1},
                                                        {"last row", c.height - 1}};
        auto middleRow = [&](const dxf::DynamicArray<dxf::MyPoint>& v) {
            int64_t lo = INT64_MAX, hi = INT64_MIN;
            for (int i = 0; i < v.count(); ++i) {
                const int64_t y = MapPoint(frame, v[i].x, v[i].y).y;
                lo = std::min(lo, y), hi = std::max(hi, y);
            }
            return hi - lo >= 6 && lo > 0 && hi < c.height ? int((lo + hi) / 2) : -1;
        };
        auto pick = [&](const std::string& what, int row) {
            if (row < 0 || std::count_if(splits.begin(), splits.end(), [&](auto& s) { return s.first == what; }) >= 2)
                return;
            splits.emplace_back(what, row);
        };
        for (const dxf::Line& l : drawing.LineList) {
            if (!IsTopLevel(l.ownerBlock) || !(l.linetype == "DASHED" || l.linetype == "DOT" || l.linetype == "DASHDOT"))
                continue;
            const int64_t y1 = MapPoint(frame, l.x1, l.y1).y, y2 = MapPoint(frame, l.x2, l.y2).y;
            if (std::abs(y2 - y1) >= 6 && std::min(y1, y2) > 0 && std::max(y1, y2) < c.height)
                pick("dashed line", int((y1 + y2) / 2));
        }
        for (const dxf::Hatch& hatch : drawing.HatchList)
            if (IsTopLevel(hatch.ownerBlock)) pick("hatch", middleRow(hatch.vertices));
        for (const dxf::MPolyline& p : drawing.PolylineList)
            if (IsTopLevel(p.ownerBlock) && p.width * frame.ScaleY >= 2) pick("wide polyline", middleRow(p.vertices));
        for (const dxf::Lwpoly& p : drawing.LwpolyList)
            if (IsTopLevel(p.ownerBlock) && p.width * frame.ScaleY >= 2) pick("wide lwpolyline", middleRow(p.vertices));
        int texts = 0;
        for (const dxf::Text1& t : drawing.TextList) {
            const int64_t y = MapPoint(frame, t.x, t.y).y;
            // Near its anchor a text's glyphs cross the row, whatever its alignment.
            if (texts < 2 && IsTopLevel(t.ownerBlock) && t.height * frame.ScaleY >= 5 && y > 8 && y < c.height - 8) {
                for (int d : {-2, 0, 1}) splits.emplace_back("text", int(y) + d);
                ++texts;
            }
        }
        for (const auto& split : splits) crossed.insert(split.first);

        for (const auto& [what, row] : splits) {
            Bitmap banded(c.width, c.height, PixelFormat::Bgr24);
            banded.fill(Rgb{255, 255, 255});
            PaintDrawing(drawing, settings, frame, banded, row);
            bool same = true;
            for (int y = 0; y < c.height && same; ++y)
                same = std::equal(single.row(y), single.row(y) + size_t(c.width) * 3, banded.row(y));
            EXPECT_TRUE(same) << "split at row " << row << " (" << what << ")";
        }
    }
    for (const char* kind : {"dashed line", "hatch", "wide polyline", "wide lwpolyline", "text"})
        EXPECT_TRUE(crossed.count(kind)) << "no split through a " << kind;
    // Large pictures are shared out, at the middle row.
    EXPECT_EQ(PaintSplitRow(4000, 3000), 1500);
    EXPECT_EQ(PaintSplitRow(100000, 200), 0);
}

}  // namespace
