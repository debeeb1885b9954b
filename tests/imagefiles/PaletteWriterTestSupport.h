#pragma once
// Helpers for the BMP, PCX, TGA and GIF writer tests: test pictures, a table of
// odd sizes, and independent decoders (Pillow, netpbm) run as child processes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "Bitmap.h"
#include "ByteSink.h"
#include "ColorReduce.h"
#include "IOParams.h"
#include "ImageIO.h"

namespace tovrin::testsupport {

struct Size {
    int w, h;
};

// Odd sizes every writer mode is tried on, plus one wide enough for runs
// longer than any packet limit.
inline const std::vector<Size> kOddSizes = {{1, 1}, {1, 7}, {7, 1}, {8, 8}, {11, 13}, {33, 17}, {300, 4}};

// A picture made of runs of random length (1 to 300 pixels) over `colours`
// random distinct colours; colours == 0 draws every run's colour freely.
inline Bitmap MakePicture(int w, int h, int colours, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<Rgb> set;
    std::set<uint32_t> seen;
    while (int(set.size()) < colours) {
        const uint32_t v = rng() & 0xFFFFFF;
        if (seen.insert(v).second) set.push_back(Rgb{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    }
    static const int kRuns[] = {1, 1, 1, 1, 2, 2, 3, 4, 7, 64, 129, 300};
    Bitmap bmp(w, h, PixelFormat::Bgr24);
    int64_t left = 0;
    Rgb c{};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (left-- <= 0) {
                left = kRuns[rng() % std::size(kRuns)] - 1;
                if (colours > 0) {
                    c = set[rng() % set.size()];
                } else {
                    const uint32_t v = rng();
                    c = Rgb{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
                }
            }
            bmp.setPixel(x, y, c);
        }
    // Make sure every colour of the set occurs when there is room for it.
    for (int i = 0; i < colours && i < w * h; ++i)
        if (rng() % 2 == 0 || w * h <= colours) bmp.setPixel(i % w, i / w, set[size_t(i)]);
    return bmp;
}

struct Decoded {
    int w = 0, h = 0;
    std::vector<Rgb> px;  // rows from the top
    std::string error;
    Rgb at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

// A private scratch folder, removed with the object.
class ScratchDir {
public:
    ScratchDir() {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("tovrin_writer_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream f(name, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<uint8_t> ReadBytes(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// Reads "w h\n" followed by w*h RGB triples, or an error line starting "ERR".
inline Decoded ReadRgbDump(const std::string& name) {
    Decoded d;
    const std::vector<uint8_t> b = ReadBytes(name);
    const std::string text(b.begin(), b.end());
    const size_t nl = text.find('\n');
    if (b.empty() || nl == std::string::npos) {
        d.error = "no output from decoder";
        return d;
    }
    if (text.rfind("ERR", 0) == 0) {
        d.error = text.substr(0, 300);
        return d;
    }
    if (std::sscanf(text.c_str(), "%d %d", &d.w, &d.h) != 2) {
        d.error = "bad dump header";
        return d;
    }
    const size_t need = size_t(d.w) * size_t(d.h) * 3;
    if (b.size() - nl - 1 != need) {
        d.error = "dump size mismatch";
        return d;
    }
    d.px.resize(size_t(d.w) * size_t(d.h));
    for (size_t i = 0; i < d.px.size(); ++i) {
        const uint8_t* p = b.data() + nl + 1 + 3 * i;
        d.px[i] = Rgb{p[0], p[1], p[2]};
    }
    return d;
}

inline const char* kPython = "/usr/bin/python3";

inline bool HavePillow() {
    static const bool ok =
        std::system((std::string(kPython) + " -c 'import PIL' >/dev/null 2>&1").c_str()) == 0;
    return ok;
}

// Decodes every file with Pillow in one child process (starting Python once
// per file would dominate the test time). Result i belongs to files[i].
inline std::vector<Decoded> DecodeWithPillow(const ScratchDir& dir, const std::vector<std::string>& files) {
    const std::string script = dir.file("decode.py");
    {
        std::ofstream s(script);
        s << "import sys\n"
             "from PIL import Image\n"
             "for src in sys.argv[1:]:\n"
             "    try:\n"
             "        im = Image.open(src)\n"
             "        im.load()\n"
             "        im = im.convert('RGB')\n"
             "        data = ('%d %d\\n' % im.size).encode() + im.tobytes()\n"
             "    except Exception as e:\n"
             "        data = ('ERR %s: %s\\n' % (type(e).__name__, e)).encode()\n"
             "    open(src + '.rgb', 'wb').write(data)\n";
    }
    std::string cmd = std::string(kPython) + " " + script;
    for (const std::string& f : files) cmd += " '" + f + "'";
    const int rc = std::system(cmd.c_str());
    std::vector<Decoded> out;
    for (const std::string& f : files) {
        out.push_back(ReadRgbDump(f + ".rgb"));
        if (rc != 0 && out.back().error.empty()) out.back().error = "decoder process failed";
    }
    return out;
}

// A binary P6 pixmap as decoded pixels.
inline Decoded ParseP6(const std::vector<uint8_t>& b) {
    Decoded d;
    size_t pos = 0;
    int fields[3] = {};
    auto skipSpace = [&] {
        while (pos < b.size() && (std::isspace(b[pos]) || b[pos] == '#')) {
            if (b[pos] == '#')
                while (pos < b.size() && b[pos] != '\n') ++pos;
            else
                ++pos;
        }
    };
    if (b.size() < 2 || b[0] != 'P' || b[1] != '6') {
        d.error = "not a P6 file";
        return d;
    }
    pos = 2;
    for (int& f : fields) {
        skipSpace();
        while (pos < b.size() && std::isdigit(b[pos])) f = f * 10 + (b[pos++] - '0');
    }
    ++pos;
    d.w = fields[0];
    d.h = fields[1];
    if (fields[2] != 255 || b.size() - pos != size_t(d.w) * size_t(d.h) * 3) {
        d.error = "unexpected P6 layout";
        return d;
    }
    d.px.resize(size_t(d.w) * size_t(d.h));
    for (size_t i = 0; i < d.px.size(); ++i) d.px[i] = Rgb{b[pos + 3 * i], b[pos + 3 * i + 1], b[pos + 3 * i + 2]};
    return d;
}

// Decodes files with a netpbm converter (for example pcxtoppm), its output
// turned into P6 by ppmtoppm; one shell runs them all.
inline std::vector<Decoded> DecodeWithNetpbm(const ScratchDir& dir, const std::string& tool,
                                             const std::vector<std::string>& files) {
    const std::string script = dir.file("netpbm.sh");
    {
        std::ofstream s(script);
        for (const std::string& f : files)
            s << tool << " '" << f << "' 2>'" << f << ".err' | ppmtoppm > '" << f << ".ppm' 2>>'" << f << ".err'\n";
    }
    std::system(("sh '" + script + "'").c_str());
    std::vector<Decoded> out;
    for (const std::string& f : files) {
        out.push_back(ParseP6(ReadBytes(f + ".ppm")));
        if (!out.back().error.empty()) {
            const std::vector<uint8_t> msg = ReadBytes(f + ".err");
            out.back().error = tool + " failed: " + std::string(msg.begin(), msg.end());
        }
    }
    return out;
}

// ImageMagick's own convert (not a stand-in earlier on the PATH).
inline const char* kImageMagick = "/usr/bin/convert";

// Decodes files with ImageMagick in one process, each into its own P6 file.
inline std::vector<Decoded> DecodeWithImageMagick(const ScratchDir& dir, const std::vector<std::string>& files) {
    std::string cmd = kImageMagick;
    for (const std::string& f : files) cmd += " '" + f + "'";
    cmd += " -depth 8 +adjoin '" + dir.file("im-%d.ppm") + "' 2>'" + dir.file("im.err") + "'";
    const int rc = std::system(cmd.c_str());
    std::vector<Decoded> out;
    for (size_t i = 0; i < files.size(); ++i) {
        out.push_back(ParseP6(ReadBytes(dir.file("im-" + std::to_string(i) + ".ppm"))));
        if (rc != 0) {
            const std::vector<uint8_t> msg = ReadBytes(dir.file("im.err"));
            out.back().error = "convert failed: " + std::string(msg.begin(), msg.end());
        }
    }
    return out;
}

inline bool HaveTool(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A sink that accepts only the first `limit` bytes, like a full disk.
class LimitedSink : public MemorySink {
public:
    explicit LimitedSink(size_t limit) : limit_(limit) {}

protected:
    bool doWrite(const void* data, size_t size) override {
        if (bytes.size() + size > limit_) return false;
        return MemorySink::doWrite(data, size);
    }

private:
    size_t limit_;
};

inline int CountColours(const Bitmap& bmp) {
    std::set<uint32_t> s;
    for (int y = 0; y < bmp.height(); ++y)
        for (int x = 0; x < bmp.width(); ++x) {
            const Rgb c = bmp.pixel(x, y);
            s.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
        }
    return int(s.size());
}

// The source's own colours, rows from the top.
inline std::vector<Rgb> SourceColours(const Bitmap& bmp) {
    std::vector<Rgb> v;
    for (int y = 0; y < bmp.height(); ++y)
        for (int x = 0; x < bmp.width(); ++x) v.push_back(bmp.pixel(x, y));
    return v;
}

// The colours a palette writer must produce: each pixel's palette entry. With
// blackWhite, index 1 shows white and index 0 black (decoders that ignore the
// palette of 1-bit files).
inline std::vector<Rgb> PaletteColours(const ReducedImage& r, bool blackWhite = false) {
    std::vector<Rgb> v;
    for (uint8_t i : r.indices)
        v.push_back(blackWhite ? (i ? Rgb{255, 255, 255} : Rgb{0, 0, 0}) : r.palette.at(i));
    return v;
}

// "" when the decoded picture has the expected size and colours, else the
// first difference.
inline std::string Compare(const Decoded& d, int w, int h, const std::vector<Rgb>& want) {
    if (!d.error.empty()) return d.error;
    if (d.w != w || d.h != h) return "size " + std::to_string(d.w) + "x" + std::to_string(d.h);
    for (size_t i = 0; i < want.size(); ++i)
        if (!(d.px[i] == want[i])) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "pixel (%d,%d): got %d,%d,%d want %d,%d,%d", int(i % size_t(w)),
                          int(i / size_t(w)), d.px[i].r, d.px[i].g, d.px[i].b, want[i].r, want[i].g, want[i].b);
            return buf;
        }
    return "";
}

// One file to write and decode: the picture, the parameter set to write it
// with, and the colours the decoder must show.
struct WriterCase {
    std::string name;
    Bitmap src;
    TIOParamsVals params;
    std::vector<Rgb> want;
    std::vector<uint8_t> bytes;  // filled by WriteCases
};

using WriterFn = void (*)(ByteSink&, const Bitmap&, TIOParamsVals&, const ProgressFn&);

inline void WriteCases(std::vector<WriterCase>& cases, WriterFn writer) {
    for (WriterCase& c : cases) {
        MemorySink sink;
        writer(sink, c.src, c.params, nullptr);
        ASSERT_FALSE(sink.failed()) << c.name;
        c.bytes = std::move(sink.bytes);
    }
}

// The expected colours for a palette depth: the source itself when the
// reduction must be exact, else each pixel's entry in an independent
// reduction of the same picture (the reduction is deterministic).
inline std::vector<Rgb> ExpectedColours(const Bitmap& src, int bits, bool blackWhite1Bit) {
    if (bits > 8) return SourceColours(src);
    const int colours = CountColours(src);
    const bool exact = bits == 1 ? colours == 2 : colours <= (1 << bits);
    if (bits == 1 && blackWhite1Bit) return PaletteColours(ReduceTo1Bit(src), true);
    if (exact) return SourceColours(src);
    return PaletteColours(bits == 1 ? ReduceTo1Bit(src) : ReduceColors(src, 1 << bits));
}

// Writes every case to a file, decodes them all with Pillow and checks each.
inline void CheckWithPillow(std::vector<WriterCase>& cases, const std::string& ext) {
    if (!HavePillow()) GTEST_SKIP() << "python3 with Pillow is not installed";
    ScratchDir dir;
    std::vector<std::string> files;
    for (size_t i = 0; i < cases.size(); ++i) {
        files.push_back(dir.file("case" + std::to_string(i) + ext));
        WriteBytes(files.back(), cases[i].bytes);
    }
    const std::vector<Decoded> decoded = DecodeWithPillow(dir, files);
    for (size_t i = 0; i < cases.size(); ++i) {
        const WriterCase& c = cases[i];
        EXPECT_EQ(Compare(decoded[i], c.src.width(), c.src.height(), c.want), "") << c.name;
    }
}

// The same with a netpbm converter.
inline void CheckWithNetpbm(std::vector<WriterCase>& cases, const std::string& tool, const std::string& ext) {
    if (!HaveTool(tool) || !HaveTool("ppmtoppm")) GTEST_SKIP() << "netpbm's " << tool << " is not installed";
    ScratchDir dir;
    std::vector<std::string> files;
    for (size_t i = 0; i < cases.size(); ++i) {
        files.push_back(dir.file("case" + std::to_string(i) + ext));
        WriteBytes(files.back(), cases[i].bytes);
    }
    const std::vector<Decoded> decoded = DecodeWithNetpbm(dir, tool, files);
    for (size_t i = 0; i < cases.size(); ++i) {
        const WriterCase& c = cases[i];
        EXPECT_EQ(Compare(decoded[i], c.src.width(), c.src.height(), c.want), "") << c.name;
    }
}

inline void CheckWithImageMagick(std::vector<WriterCase>& cases, const std::string& ext) {
    if (!HaveTool(kImageMagick)) GTEST_SKIP() << "ImageMagick is not installed";
    ScratchDir dir;
    std::vector<std::string> files;
    for (size_t i = 0; i < cases.size(); ++i) {
        files.push_back(dir.file("case" + std::to_string(i) + ext));
        WriteBytes(files.back(), cases[i].bytes);
    }
    const std::vector<Decoded> decoded = DecodeWithImageMagick(dir, files);
    for (size_t i = 0; i < cases.size(); ++i) {
        const WriterCase& c = cases[i];
        EXPECT_EQ(Compare(decoded[i], c.src.width(), c.src.height(), c.want), "") << c.name;
    }
}

}  // namespace tovrin::testsupport
