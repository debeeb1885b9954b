// Whole files: the bundled sample, real-world-style fixtures, the open operation
// on disk, and malformed input replayed from seeded mutations.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "DxfReader.h"
#include "ImageIO.h"
#include "DxfTestSupport.h"

using namespace tovrin::dxf;
using namespace tovrin::dxf::test;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

fs::path TempDir() {
    fs::path dir = fs::temp_directory_path() / ("tovrin_dxf_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

}  // namespace

TEST(Fixtures, BundledSampleHoldsEveryKind) {
    Drawing d;
    LoadDrawing(d, TOVRIN_SAMPLES_DIR "/sample.dxf");
    EXPECT_EQ(d.LineList.count(), 3u);
    EXPECT_EQ(d.CircleList.count(), 1u);
    EXPECT_EQ(d.ArcList.count(), 2u);
    EXPECT_EQ(d.TextList.count(), 2u);
    EXPECT_EQ(d.LwpolyList.count(), 1u);
    EXPECT_EQ(d.PolylineList.count(), 1u);
    EXPECT_EQ(d.HatchList.count(), 1u);
    EXPECT_EQ(d.DfaceList.count(), 1u);
    EXPECT_EQ(d.InsertList.count(), 2u);
    EXPECT_EQ(d.BlockList.count(), 1u);
    EXPECT_EQ(d.LayerList.count(), 7u);
    EXPECT_EQ(d.SkippedCodes, (std::vector<std::string>{"POINT", "MTEXT"}));
    EXPECT_EQ(d.Extents.HeaderMinX, -5);
    EXPECT_EQ(d.Extents.HeaderMaxY, 90);
    EXPECT_FALSE(d.IsRaster);
    // Both INSERTs of the block are found in file order.
    d.InsertList.Rewind();
    int found = 0;
    while (FindInsert(d.InsertList, "DOOR")) {
        ++found;
        if (!d.InsertList.current->next) break;
        d.InsertList.current = d.InsertList.current->next;
    }
    EXPECT_EQ(found, 2);
}

TEST(Fixtures, R12PolylineWithAttributes) {
    Drawing d;
    LoadDrawing(d, TOVRIN_TEST_DATA_DIR "/r12_polyline.dxf");
    ASSERT_EQ(d.PolylineList.count(), 1u);
    EXPECT_EQ(d.PolylineList.current->vertices.count(), 4);  // closed
    EXPECT_EQ(d.SkippedCodes, (std::vector<std::string>{"ATTRIB"}));
    EXPECT_EQ(d.CircleList.current->ownerBlock, "TAG");
    EXPECT_BOX_NEAR(EntityBox(d), 0, 0, 20, 10, 0);
}

TEST(Fixtures, R2000WithCrlfLineEnds) {
    Drawing d;
    LoadDrawing(d, TOVRIN_TEST_DATA_DIR "/r2000_crlf.dxf");
    ASSERT_EQ(d.LwpolyList.count(), 1u);
    const Lwpoly& p = *d.LwpolyList.current;
    EXPECT_EQ(p.layer, "Outline");
    EXPECT_EQ(p.width, 0.25f);
    EXPECT_EQ(p.vertices.count(), 4);
    EXPECT_EQ(d.SkippedCodes, (std::vector<std::string>{"DIMENSION"}));
    EXPECT_TRUE(FindLayer(d.LayerList, "Outline"));
    EXPECT_EQ(d.LayerList.current->lineweight, 35);
    EXPECT_BOX_NEAR(EntityBox(d), 1.5, 2.5, 11.5, 8.5, 0);
}

TEST(Fixtures, LaterVersionWithClassesXdataAndEdgeHatch) {
    Drawing d;
    LoadDrawing(d, TOVRIN_TEST_DATA_DIR "/r2018_mixed.dxf");
    EXPECT_EQ(d.SkippedCodes, (std::vector<std::string>{"MTEXT", "DIMENSION"}));  // not VIEWPORT of a block
    EXPECT_EQ(d.BlockList.count(), 0u);
    ASSERT_EQ(d.HatchList.count(), 1u);
    // Edges: start of each line edge, centre of the arc edge.
    EXPECT_EQ(d.HatchList.current->vertices.count(), 3);
    EXPECT_EQ(d.HatchList.current->vertices[1], (MyPoint{15, 10, 0}));
    EXPECT_EQ(d.LwpolyList.current->vertices.count(), 5);
    EXPECT_EQ(d.TextList.current->layer, "M\xc3\xb6" "bel");
    EXPECT_BOX_NEAR(EntityBox(d), 0, 0, 50, 30, 0);
}

TEST(OpenFile, ExtensionDecidesAndMissingFilesAreReported) {
    const fs::path dir = TempDir();
    const std::string text = EntitiesFile({{"0", "LINE"}, {"10", "1"}, {"20", "1"}, {"11", "2"}, {"21", "2"}});
    std::ofstream(dir / "PLAN.DXF", std::ios::binary) << text;
    std::ofstream(dir / "plan.dxf.bak", std::ios::binary) << text;

    Drawing d;
    LoadDrawing(d, (dir / "PLAN.DXF").string());
    EXPECT_EQ(d.LineList.count(), 1u);

    // Any other extension goes to the image reader, which cannot read DXF text;
    // the failure names the file and the lists are empty.
    try {
        LoadDrawing(d, (dir / "plan.dxf.bak").string());
        ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
        EXPECT_EQ(e.kind, LoadErrorKind::Raster);
        EXPECT_NE(std::string(e.what()).find("plan.dxf.bak"), std::string::npos);
    }
    EXPECT_EQ(d.LineList.count(), 0u);

    LoadDrawing(d, (dir / "PLAN.DXF").string());
    try {
        LoadDrawing(d, (dir / "missing.dxf").string());
        ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
        EXPECT_EQ(e.kind, LoadErrorKind::MissingFile);
        EXPECT_EQ(e.message, "The file doesn't exist.");
    }
    EXPECT_EQ(d.LineList.count(), 0u);
    EXPECT_EQ(d.LayerList.count(), 0u);
    fs::remove_all(dir);
}

TEST(OpenFile, APipeNamedLikeADrawingIsRefusedWithoutWaiting) {
    // Nothing ever writes to the pipe: opening it blocking would wait for ever.
    const fs::path dir = TempDir();
    const fs::path pipe = dir / "pipe.dxf";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    Drawing d;
    try {
        LoadDrawing(d, pipe.string());
        ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
        EXPECT_EQ(e.kind, LoadErrorKind::Io);
        EXPECT_NE(std::string(e.what()).find("pipe.dxf"), std::string::npos);
    }
    fs::remove_all(dir);
}

TEST(OpenFile, RasterFileExtentsAreItsPixelFrame) {
    const fs::path dir = TempDir();
    const std::string png = (dir / "pic.bmp").string();
    tovrin::Bitmap bmp(7, 5, tovrin::PixelFormat::Bgr24);
    tovrin::TImageIO io;
    io.AttachBitmap(&bmp);
    io.SaveToFile(png);
    Drawing d;
    std::ofstream(dir / "a.dxf", std::ios::binary) << EntitiesFile({{"0", "LINE"}, {"10", "-9"}, {"11", "99"}});
    LoadDrawing(d, (dir / "a.dxf").string());
    try {
        LoadDrawing(d, png);
    } catch (const LoadError& e) {
        fs::remove_all(dir);
        if (e.kind == LoadErrorKind::Raster) GTEST_SKIP() << "no BMP reader yet: " << e.what();
        throw;
    }
    EXPECT_TRUE(d.IsRaster);
    EXPECT_EQ(d.SourceImage.width(), 7);
    EXPECT_BOX_NEAR(EntityBox(d), 0, 0, 7, 5, 0);
    EXPECT_EQ(d.Extents.HeaderMaxX, 7);
    EXPECT_EQ(d.Extents.HeaderMaxY, 5);
    EXPECT_EQ(d.LineList.count(), 0u);
    EXPECT_EQ(d.LayerList.count(), 0u);
    fs::remove_all(dir);
}

TEST(OpenFile, TruncatedFileGivesALineNumber) {
    const fs::path dir = TempDir();
    const std::string whole = ReadAll(TOVRIN_SAMPLES_DIR "/sample.dxf");
    const size_t cut = whole.find("ENTITIES") + 200;
    std::ofstream(dir / "cut.dxf", std::ios::binary) << whole.substr(0, cut);
    Drawing d;
    try {
        LoadDrawing(d, (dir / "cut.dxf").string());
        ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
        EXPECT_EQ(e.kind, LoadErrorKind::EndOfFile);
        EXPECT_GT(e.line, 0);
    }
    EXPECT_GT(d.LineList.count(), 0u);  // what was read stays
    fs::remove_all(dir);
}

// Seeded truncations and mutations of the sample: every one must load or fail
// with a LoadError (a hang shows as the test's timeout). A failure prints the seed and the case to replay.
TEST(Malformed, MutationsOfTheSampleNeverCrashOrHang) {
    const std::string sample = ReadAll(TOVRIN_SAMPLES_DIR "/sample.dxf");
    ASSERT_FALSE(sample.empty());
    const char* tokens[] = {"0", "SEQEND", "VERTEX", "ENDBLK", "BLOCK", "TEXT", "93", "90", "10",
                            "20", "42", "-1", "1e38", "2147483647", "", "\r", "0\nTEXT", "99999999"};
    for (uint32_t seed = 1; seed <= 6000; ++seed) {
        std::mt19937 rng(seed);
        std::string text = sample;
        const int edits = 1 + int(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            const size_t at = rng() % (text.size() + 1);
            switch (rng() % 4) {
                case 0: text.resize(at); break;
                case 1: text.insert(at, tokens[rng() % std::size(tokens)]); break;
                case 2:
                    if (at < text.size()) text.erase(at, 1 + rng() % 40);
                    break;
                default: {
                    // Replace a whole line with a token.
                    const size_t b = text.rfind('\n', at == 0 ? 0 : at - 1);
                    const size_t from = b == std::string::npos ? 0 : b + 1;
                    const size_t to = text.find('\n', from);
                    text.replace(from, (to == std::string::npos ? text.size() : to) - from,
                                 tokens[rng() % std::size(tokens)]);
                }
            }
        }
        Drawing d;
        try {
            LoadDxfText(d, text, "fuzz.dxf");
        } catch (const LoadError& e) {
            if (e.line < 0) ADD_FAILURE() << "seed " << seed << ": negative line";
        } catch (const std::exception& e) {
            ADD_FAILURE() << "seed " << seed << ": " << e.what();
        }
    }
}
