// Output formats and the output names of files converted into one folder.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "BatchNames.h"

namespace tovrin::batchengine {
namespace {

using Names = std::vector<std::string>;

TEST(BatchOutputNames, FollowTheBaseAndCountEarlierEqualBases) {
    struct Case {
        const char* what;
        Names files;
        const char* ext;
        Names expected;
    };
    const Case cases[] = {
        {"repeated base gets _k by list order",
         {"a.dxf", "a.tif", "b.dxf"},
         ".jpg",
         {"a.jpg", "a_1.jpg", "b.jpg"}},
        {"base ends at the first dot",
         {"plan.old.dxf", "plan.dxf"},
         ".jpg",
         {"plan.jpg", "plan_1.jpg"}},
        {"bases compare case-sensitively",
         {"a.dxf", "A.dxf", "a.DXF"},
         ".png",
         {"a.png", "A.png", "a_1.png"}},
        {"no dot: empty base, bare extension first",
         {"README", "Makefile", ".hidden"},
         ".jpg",
         {".jpg", "_1.jpg", "_2.jpg"}},
        {"counts go past 9",
         Names(12, "x.dxf"),
         ".tif",
         {"x.tif", "x_1.tif", "x_2.tif", "x_3.tif", "x_4.tif", "x_5.tif", "x_6.tif", "x_7.tif",
          "x_8.tif", "x_9.tif", "x_10.tif", "x_11.tif"}},
        {"a base that looks like a suffixed one is its own base",
         {"a_1.dxf", "a.dxf", "a.png"},
         ".bmp",
         {"a_1.bmp", "a.bmp", "a_1.bmp"}},
        {"empty list", {}, ".jpg", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(BatchOutputNames(c.files, c.ext), c.expected) << c.what;
}

TEST(MakeBatchJobs, NamesByFileNameAndJoinsTheFolder) {
    const std::vector<BatchJob> jobs = MakeBatchJobs(
        {"/data/one/a.dxf", "/data/two/a.dxf", "rel/b.tif", "plan.old.DXF"}, "/out", 4);
    const std::vector<BatchJob> expected = {
        {"/data/one/a.dxf", "/out/a.png"},
        {"/data/two/a.dxf", "/out/a_1.png"},  // the same name in two folders
        {"rel/b.tif", "/out/b.png"},
        {"plan.old.DXF", "/out/plan.png"},
    };
    EXPECT_EQ(jobs, expected);
    EXPECT_EQ(MakeBatchJobs({"x/a.dxf"}, "/out/", 1),
              (std::vector<BatchJob>{{"x/a.dxf", "/out/a.tif"}}));
    EXPECT_EQ(MakeBatchJobs({"x/a.dxf"}, "", 11), (std::vector<BatchJob>{{"x/a.dxf", "a.pbm"}}));
}

TEST(MakeBatchJobs, RefusesAnIndexThatNamesNoFormat) {
    EXPECT_THROW(MakeBatchJobs({"a.dxf"}, "/out", 12), std::out_of_range);
    EXPECT_THROW(MakeBatchJobs({"a.dxf"}, "/out", -1), std::out_of_range);
}

TEST(OutputFormats, TwelveByBatchIndex) {
    const auto& f = OutputFormats();
    ASSERT_EQ(f.size(), 12u);
    const char* const ext[] = {".jpg", ".tif", ".gif", ".pcx", ".png", ".bmp",
                               ".bmp", ".tga", ".pxm", ".ppm", ".pgm", ".pbm"};
    for (size_t i = 0; i < f.size(); ++i) EXPECT_STREQ(f[i].extension, ext[i]) << i;
    EXPECT_STREQ(f[6].caption, "OS/2 Bitmap (BMP)");
    EXPECT_STREQ(f[11].caption, "Portable Bitmap (PBM)");
}

TEST(ParseFormat, IndexOrExtension) {
    struct Case {
        const char* text;
        int index;  // -1: no format
    };
    const Case cases[] = {
        {"0", 0},   {"11", 11},  {"12", -1},   {"-1", -1}, {"png", 4}, {".PNG", 4}, {"Tif", 1},
        {"bmp", 5}, {"pbm", 11}, {"jpeg", -1}, {"", -1},   {".", -1},  {"gif", 2},  {"4x", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseFormat(c.text).value_or(-1), c.index) << '"' << c.text << '"';
}

}  // namespace
}  // namespace tovrin::batchengine
