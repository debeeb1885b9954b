// A raster picture through the converter: read, re-rendered through the size
// settings (no margin) and written.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "Cli.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

using ScratchDir = tovrin::test::TempDir;

// Binary P6, maxval 255, no comments (as the writer produces it).
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    int green(int x, int y) const { return rgb[(size_t(y) * width + x) * 3 + 1]; }
};

Picture ReadP6(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    Picture p;
    in >> magic >> p.width >> p.height >> maxval;
    in.get();
    EXPECT_EQ(magic, "P6");
    p.rgb.resize(size_t(p.width) * p.height * 3);
    in.read(reinterpret_cast<char*>(p.rgb.data()), std::streamsize(p.rgb.size()));
    return p;
}

void WriteP6(const std::string& path, const Picture& p) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << p.width << " " << p.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(p.rgb.data()), std::streamsize(p.rgb.size()));
}

int Convert(std::vector<std::string> args, std::string& err) {
    std::ostringstream out, e;
    const int code = tovrin::cli::run(args, out, e);
    err = e.str();
    return code;
}

TEST(ConvertRaster, HalvedByHeightKeepsAOnePixelLine) {
    ScratchDir dir;
    Picture src{640, 480, std::vector<uint8_t>(size_t(640) * 480 * 3, 255)};
    for (int y = 0; y < 480; ++y)
        for (int c = 0; c < 3; ++c) src.rgb[(size_t(y) * 640 + 101) * 3 + c] = 0;
    WriteP6(dir / "src.ppm", src);
    std::string err;
    // Through PNG, at the same size first: an unchanged copy.
    ASSERT_EQ(Convert({dir / "src.ppm", "-o", dir / "src.png", "--size-mode", "4", "--width", "640", "--height",
                       "480"},
                      err),
              0)
        << err;
    ASSERT_EQ(Convert({dir / "src.png", "-o", dir / "half.ppm", "--size-mode", "2", "--height", "240"}, err), 0)
        << err;
    const Picture half = ReadP6(dir / "half.ppm");
    ASSERT_EQ(half.width, 320);
    ASSERT_EQ(half.height, 240);
    for (int y = 0; y < 240; y += 10) {
        EXPECT_LE(half.green(50, y), 128) << y;  // source column 101 lands in target column 50
        EXPECT_EQ(half.green(10, y), 255);
    }
}

}  // namespace
