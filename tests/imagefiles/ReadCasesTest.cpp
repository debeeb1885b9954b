// Every reader against files with known pixels: hand-built, written by the
// format libraries, and written by python3-pil.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "ImageReaders.h"
#include "ReadTestFixtures.h"

using namespace tovrin;
using namespace tovrin::testing;

namespace {

// Reads each case from memory and checks the pixels within the case's tolerance, the 1-bit
// palette, every reported parameter, and that progress starts at 0, ends at 100 and never goes
// back. A case whose read throws counts as one failure, and the loop moves on to the next case.
void CheckCases(const std::vector<ReadCase>& cases) {
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        TIOParamsVals params;
        std::vector<int> progress;
        Bitmap got;
        try {
            got = ReadImageMemory(c.bytes.data(), c.bytes.size(), c.name, params,
                                  [&](int p) { progress.push_back(p); });
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        EXPECT_EQ(Compare(c.expected, got, c.tolerance), "");
        if (got.format() == PixelFormat::Mono1) {  // set bits are white unless the file has colours
            EXPECT_EQ(got.monoPalette[0], c.expected.monoPalette[0]);
            EXPECT_EQ(got.monoPalette[1], c.expected.monoPalette[1]);
        }
        EXPECT_EQ(params.FileName, c.name);
        EXPECT_EQ(params.FileType, c.fileType);
        EXPECT_EQ(params.Width, c.expected.width());
        EXPECT_EQ(params.Height, c.expected.height());
        EXPECT_EQ(params.DpiX, c.dpiX);
        EXPECT_EQ(params.DpiY, c.dpiY);
        // ASSERT returns from CheckCases itself, so a read that reports no progress also skips
        // every case after it.
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.front(), 0);
        EXPECT_EQ(progress.back(), 100);
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    }
}

}  // namespace

TEST(ReadImage, HandBuiltFiles) { CheckCases(HandBuiltCases()); }

TEST(ReadImage, FilesWrittenByTheFormatLibraries) { CheckCases(LibraryCases()); }

TEST(ReadImage, FilesWrittenByPil) {
    // An empty PIL list is only a skip when python3 cannot import PIL. GTEST_SKIP returns from the
    // test, so FAIL is reached only when PIL imports but the fixture script produced nothing.
    if (PilCases().empty()) {
        if (std::system("/usr/bin/python3 -c 'import PIL' >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "python3-pil not available";
        FAIL() << "the PIL fixture script failed";
    }
    CheckCases(PilCases());
}
