#pragma once
// Test pictures and an independent decoder (python3 with PIL) shared by the
// image file tests.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Bitmap.h"
#include "ByteSink.h"

namespace tovrin::testimages {

// The odd sizes every writer mode is tried on.
struct Size {
    int w, h;
};
inline const Size kOddSizes[] = {{1, 1}, {1, 7}, {7, 1}, {8, 8}, {11, 13}, {33, 17}};

// A gentle colour ramp (what lossy coders keep well, subsampled chroma included).
inline Bitmap Gradient(int w, int h) {
    Bitmap b(w, h, PixelFormat::Bgr24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.setPixel(x, y, Rgb{uint8_t(40 + (x * 3) % 200), uint8_t(200 - (y * 3) % 180), uint8_t(90 + (x + y) % 120)});
    return b;
}

// A deterministic pattern of `colours` distinct colours (2..256) that every
// size shows most of.
inline Bitmap Pattern(int w, int h, int colours) {
    Bitmap b(w, h, PixelFormat::Bgr24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int k = (x * 7 + y * 13 + (x * y) % 5) % colours;
            b.setPixel(x, y, Rgb{uint8_t(k * 37 % 256), uint8_t(255 - k * 11 % 256), uint8_t(k * 101 % 256)});
        }
    return b;
}

// A checker-and-stripe 1-bit picture.
inline Bitmap Mono(int w, int h) {
    Bitmap b(w, h, PixelFormat::Mono1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.setBit(x, y, ((x + y) % 3 == 0) != (x % 5 == 4));
    return b;
}

// Red, green, blue bytes, rows without padding.
inline std::vector<uint8_t> RgbBytes(const Bitmap& b) {
    std::vector<uint8_t> out;
    out.reserve(size_t(b.width()) * b.height() * 3);
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const Rgb c = b.pixel(x, y);
            out.insert(out.end(), {c.r, c.g, c.b});
        }
    return out;
}

// A sink that takes `limit` bytes and then fails, like a full disk.
class FullDiskSink : public ByteSink {
public:
    explicit FullDiskSink(size_t limit) : limit_(limit) {}

protected:
    bool doWrite(const void*, size_t size) override {
        if (taken_ + size > limit_) return false;
        taken_ += size;
        return true;
    }
    bool doPatch(uint64_t, const void*, size_t) override { return true; }

private:
    size_t limit_;
    size_t taken_ = 0;
};

struct Decoded {
    int w = 0, h = 0;
    std::string mode;          // PIL's mode of the file as read
    std::vector<uint8_t> rgb;  // the picture converted to RGB by PIL
};

// Decodes encoded files with PIL, in one python run for the whole list.
// An entry whose decoding failed has mode "error: ...".
inline std::vector<Decoded> DecodeWithPil(const std::vector<std::vector<uint8_t>>& files) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tovrin_pil_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string list;
    for (size_t i = 0; i < files.size(); ++i) {
        const fs::path p = dir / std::to_string(i);
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(files[i].data()), std::streamsize(files[i].size()));
        list += " " + p.string();
    }
    const fs::path script = dir / "decode.py";
    std::ofstream(script) << R"(import sys
from PIL import Image
for path in sys.argv[1:]:
    try:
        im = Image.open(path)
        im.load()
        head = "%d %d %s\n" % (im.size[0], im.size[1], im.mode)
        data = im.convert("RGB").tobytes()
    except Exception as e:
        head, data = "0 0 error:%s\n" % str(e).replace(" ", "_").replace("\n", "_"), b""
    with open(path + ".out", "wb") as f:
        f.write(head.encode() + data)
)";
    const std::string cmd = "/usr/bin/python3 " + script.string() + list;
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::vector<Decoded> out(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        std::ifstream in(dir / (std::to_string(i) + ".out"), std::ios::binary);
        in >> out[i].w >> out[i].h >> out[i].mode;
        in.get();
        out[i].rgb.assign(std::istreambuf_iterator<char>(in), {});
    }
    fs::remove_all(dir);
    return out;
}

}  // namespace tovrin::testimages
