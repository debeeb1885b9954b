// Files written by python3-pil, an encoder independent of ours. The script
// writes each file, the RGBA pixels PIL itself holds for it, and a manifest line
// with what the reader must report.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "ReadTestFixtures.h"

namespace tovrin::testing {

namespace {

const char* kScript = R"PY(
import sys, random
from PIL import Image
out = sys.argv[1]
rnd = random.Random(11)

def noise(w, h):
    im = Image.new('RGB', (w, h))
    im.putdata([(rnd.randrange(256), rnd.randrange(256), rnd.randrange(256)) for _ in range(w * h)])
    return im
def blocks(w, h):  # runs for the run-length encoders
    return noise(max(1, w // 4), max(1, h // 4)).resize((w, h), Image.NEAREST)
def smooth(w, h):
    im = Image.new('RGB', (w, h))
    im.putdata([(x * 255 // (w - 1), y * 255 // (h - 1), 128) for y in range(h) for x in range(w)])
    return im
def grey(w, h):
    im = Image.new('L', (w, h))
    im.putdata([rnd.randrange(256) for _ in range(w * h)])
    return im
def mono(w, h):
    im = Image.new('1', (w, h))
    im.putdata([rnd.choice((0, 255)) for _ in range(w * h)])
    return im
def pal(w, h, n):
    im = Image.new('P', (w, h))
    im.putpalette([rnd.randrange(256) for _ in range(3 * n)] + [0] * (3 * (256 - n)))
    im.putdata([rnd.randrange(n) for _ in range(w * h)])
    return im
def rgba(w, h):
    im = Image.new('RGBA', (w, h))
    im.putdata([(rnd.randrange(256), rnd.randrange(256), rnd.randrange(256), rnd.choice((0, 100, 255)))
                for _ in range(w * h)])
    return im
def wide(g, mode):  # 8-bit grey widened to 16 bits (v * 257) for the 16-bit cases
    im = Image.new(mode, g.size)
    im.putdata([v * 257 for v in g.getdata()])
    return im

manifest = open(out + '/manifest.txt', 'w')
def case(name, im, fmt, kw, ftype, tol=0, alpha='ignore', dpi=0, expect=None, mono_out=False):
    im.save(out + '/' + name, fmt, **kw)
    e = (expect or im).convert('RGBA')
    open(out + '/' + name + '.rgba', 'wb').write(e.tobytes())
    manifest.write('%s %d %d %d %d %d %s %d\n' % (name, e.size[0], e.size[1], ftype, mono_out, tol, alpha, dpi))

# Pillow writes 96 dpi into BMP files unless told otherwise.
BMP, PCX, TGA, PNM, ICO, PNG, GIF, JPG, TIF = 5, 4, 11, 12, 6, 8, 2, 3, 1
case('pil-1bit.bmp', mono(33, 17), 'BMP', {}, BMP, dpi=96, mono_out=True)
case('pil-8bit.bmp', pal(11, 13, 200), 'BMP', {}, BMP, dpi=96)
case('pil-24bit.bmp', noise(7, 1), 'BMP', {'dpi': (300, 300)}, BMP, dpi=300)
case('pil-24bit-tall.bmp', noise(1, 7), 'BMP', {}, BMP, dpi=96)
case('pil-32bit.bmp', rgba(5, 3), 'BMP', {}, BMP, dpi=96)
case('pil-1bit.pcx', mono(33, 17), 'PCX', {}, PCX, dpi=100, mono_out=True)
case('pil-grey.pcx', grey(11, 13), 'PCX', {}, PCX, dpi=100)
case('pil-pal.pcx', pal(7, 5, 200), 'PCX', {}, PCX, dpi=100)
case('pil-rgb.pcx', blocks(11, 13), 'PCX', {}, PCX, dpi=100)
case('pil-grey.tga', grey(7, 5), 'TGA', {}, TGA)
case('pil-grey-rle.tga', blocks(7, 5).convert('L'), 'TGA', {'compression': 'tga_rle'}, TGA)
case('pil-pal.tga', pal(7, 5, 100), 'TGA', {}, TGA)
case('pil-pal-rle.tga', pal(9, 4, 3), 'TGA', {'compression': 'tga_rle'}, TGA)
case('pil-rgb.tga', noise(11, 13), 'TGA', {}, TGA)
case('pil-rgb-rle-top.tga', blocks(12, 8), 'TGA', {'compression': 'tga_rle', 'orientation': 1}, TGA)
case('pil-rgba-rle.tga', rgba(5, 3), 'TGA', {'compression': 'tga_rle'}, TGA)
case('pil.pbm', mono(33, 17), 'PPM', {}, PNM, mono_out=True)
case('pil.pgm', grey(11, 13), 'PPM', {}, PNM)
case('pil.ppm', noise(11, 13), 'PPM', {}, PNM)
g = grey(5, 3)
case('pil-16bit.pgm', wide(g, 'I'), 'PPM', {}, PNM, expect=g)
ic = rgba(32, 32)
case('pil.ico', ic, 'ICO', {'sizes': [(16, 16), (32, 32)]}, ICO, alpha='white')
case('pil-1bit.png', mono(33, 17), 'PNG', {}, PNG, mono_out=True)
case('pil-grey.png', grey(11, 13), 'PNG', {}, PNG)
p = pal(7, 5, 16)
p.info['transparency'] = 3
case('pil-pal-trns.png', p, 'PNG', {'transparency': 3}, PNG, alpha='white')
case('pil-pal-bits4.png', pal(7, 5, 16), 'PNG', {'bits': 4}, PNG)
case('pil-rgb.png', noise(11, 13), 'PNG', {'dpi': (72, 72)}, PNG, dpi=72)
case('pil-rgba.png', rgba(7, 5), 'PNG', {}, PNG, alpha='white')
case('pil-la.png', rgba(7, 5).convert('LA'), 'PNG', {}, PNG, alpha='white')
g = grey(5, 3)
case('pil-16bit.png', wide(g, 'I;16'), 'PNG', {}, PNG, expect=g)
case('pil-interlaced.gif', pal(33, 17, 64), 'GIF', {}, GIF)
p = pal(7, 5, 4)
p.info['transparency'] = 1
case('pil-transparent.gif', p, 'GIF', {'transparency': 1, 'interlace': False}, GIF, alpha='white')
case('pil-grey.jpg', smooth(16, 16).convert('L'), 'JPEG', {'quality': 100}, JPG, tol=4)
case('pil-rgb.jpg', smooth(16, 16), 'JPEG', {'quality': 100, 'subsampling': 0, 'dpi': (150, 150)}, JPG, tol=6, dpi=150)
s = smooth(16, 16)
r, gg, b = [ch.point(lambda v: 255 - v) for ch in s.split()]
cmyk = Image.merge('CMYK', (r, gg, b, Image.new('L', s.size, 0)))
case('pil-cmyk.jpg', cmyk, 'JPEG', {'quality': 100, 'subsampling': 0}, JPG, tol=6, expect=s)
for comp in ('group3', 'group4', 'packbits', 'raw'):
    case('pil-1bit-%s.tif' % comp, mono(33, 17), 'TIFF', {'compression': comp}, TIF, mono_out=True)
case('pil-lzw.tif', noise(11, 13), 'TIFF', {'compression': 'tiff_lzw', 'dpi': (300, 300)}, TIF, dpi=300)
case('pil-deflate.tif', noise(11, 13), 'TIFF', {'compression': 'tiff_adobe_deflate'}, TIF)
case('pil-jpeg.tif', smooth(16, 16), 'TIFF', {'compression': 'jpeg', 'quality': 100}, TIF, tol=12)
case('pil-pal.tif', pal(7, 5, 100), 'TIFF', {}, TIF)
g = grey(5, 3)
case('pil-16bit.tif', wide(g, 'I;16'), 'TIFF', {}, TIF, expect=g)
case('pil-rgba.tif', rgba(7, 5), 'TIFF', {}, TIF, alpha='white', tol=1)
manifest.close()
)PY";

std::vector<uint8_t> Slurp(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::vector<ReadCase> Generate() {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tovrin-pil-fixtures-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        std::ofstream(dir / "make.py") << kScript;
    }
    const std::string cmd =
        "/usr/bin/python3 '" + (dir / "make.py").string() + "' '" + dir.string() + "' >'" + (dir / "log.txt").string() + "' 2>&1";
    std::vector<ReadCase> cases;
    if (std::system(cmd.c_str()) == 0) {
        std::ifstream manifest(dir / "manifest.txt");
        std::string name, alpha;
        int w, h, type, mono, tol, dpi;
        while (manifest >> name >> w >> h >> type >> mono >> tol >> alpha >> dpi) {
            ReadCase c;
            c.name = name;
            c.bytes = Slurp(dir / name);
            const std::vector<uint8_t> rgba = Slurp(dir / (name + ".rgba"));
            if (rgba.size() != size_t(w) * h * 4) continue;
            c.expected = Bitmap(w, h, mono ? PixelFormat::Mono1 : PixelFormat::Bgr24);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const uint8_t* p = rgba.data() + (size_t(y) * w + x) * 4;
                    const unsigned a = alpha == "white" ? p[3] : 255;
                    auto over = [a](unsigned v) { return uint8_t((v * a + 255 * (255 - a) + 127) / 255); };
                    c.expected.setPixel(x, y, Rgb{over(p[0]), over(p[1]), over(p[2])});
                }
            c.fileType = type;
            c.tolerance = tol;
            c.dpiX = c.dpiY = dpi;
            cases.push_back(std::move(c));
        }
    } else {
        std::ifstream log(dir / "log.txt");
        std::cerr << "python3-pil fixtures unavailable:\n" << log.rdbuf() << "\n";
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return cases;
}

}  // namespace

const std::vector<ReadCase>& PilCases() {
    static const std::vector<ReadCase> cases = Generate();
    return cases;
}

}  // namespace tovrin::testing
