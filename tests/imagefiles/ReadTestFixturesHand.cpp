// Files no encoder at hand writes: OS/2 bitmap headers, RLE with deltas, 16-bit
// bit fields, icons with AND masks, TGA variants, plain any-maps, planar PCX.

#include <random>
#include <sstream>

#include "ReadTestFixtures.h"

namespace tovrin::testing {

namespace {

const Rgb R{255, 0, 0}, G{0, 255, 0}, B{0, 0, 255}, K{0, 0, 0}, W{255, 255, 255}, Y{255, 255, 0};

std::vector<Rgb> Palette16() {
    std::vector<Rgb> p;
    for (int i = 0; i < 16; ++i) p.push_back(Rgb{uint8_t(i * 16), uint8_t(255 - i * 16), uint8_t(i * 8)});
    return p;
}

Bytes& Bgr0(Bytes& b, Rgb c) { return b.u8(c.b).u8(c.g).u8(c.r).u8(0); }
Bytes& Bgr(Bytes& b, Rgb c) { return b.u8(c.b).u8(c.g).u8(c.r); }

std::vector<uint8_t> BmpFile(const Bytes& dib, const Bytes& pixels) {
    Bytes f;
    f.str("BM").le32(uint32_t(14 + dib.size() + pixels.size())).le32(0).le32(uint32_t(14 + dib.size()));
    return f.add(dib).add(pixels).v;
}

Bytes Info40(int w, int h, int bpp, uint32_t compression, uint32_t clrUsed, uint32_t ppm = 0) {
    Bytes b;
    b.le32(40).le32(uint32_t(w)).le32(uint32_t(h)).le16(1).le16(bpp).le32(compression).le32(0);
    return b.le32(ppm).le32(ppm).le32(clrUsed).le32(0);
}

std::vector<uint8_t> PcxFile(int version, int encoding, int bits, int w, int h, int planes, int bpl,
                             const std::vector<Rgb>& pal16, const Bytes& body) {
    Bytes b;
    b.u8(0x0A).u8(version).u8(encoding).u8(bits).le16(0).le16(0).le16(w - 1).le16(h - 1).le16(72).le16(72);
    for (int i = 0; i < 16; ++i) {
        const Rgb c = i < int(pal16.size()) ? pal16[i] : K;
        b.u8(c.r).u8(c.g).u8(c.b);
    }
    b.u8(0).u8(planes).le16(bpl).le16(1).le16(0).le16(0).zeros(54);
    return b.add(body).v;
}

std::vector<uint8_t> Text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace

std::vector<ReadCase> HandBuiltCases() {
    std::vector<ReadCase> cases;
    const std::vector<Rgb> p16 = Palette16();
    auto add = [&](std::string name, std::vector<uint8_t> bytes, Bitmap expected, int32_t type, int dpi = 0) {
        ReadCase c;
        c.name = std::move(name);
        c.bytes = std::move(bytes);
        c.expected = std::move(expected);
        c.fileType = type;
        c.dpiX = c.dpiY = dpi;
        cases.push_back(std::move(c));
    };

    {  // OS/2 1.x header, 4 bits, 3-byte palette entries, bottom-up
        Bytes dib;
        dib.le32(12).le16(5).le16(2).le16(1).le16(4);
        for (Rgb c : p16) Bgr(dib, c);
        Bytes px;
        px.u8(0xFE).u8(0xDC).u8(0xB0).u8(0).u8(0x12).u8(0x34).u8(0x50).u8(0);
        add("os2v1-4bit.bmp", BmpFile(dib, px),
            Picture(5, 2, {p16[1], p16[2], p16[3], p16[4], p16[5], p16[15], p16[14], p16[13], p16[12], p16[11]}),
            ftBMP);
    }
    {  // OS/2 1.x header, 24 bits
        Bytes dib;
        dib.le32(12).le16(3).le16(2).le16(1).le16(24);
        Bytes px;
        Bgr(Bgr(Bgr(px, K), W), R).zeros(3);
        Bgr(Bgr(Bgr(px, G), B), Y).zeros(3);
        add("os2v1-24bit.bmp", BmpFile(dib, px), Picture(3, 2, {G, B, Y, K, W, R}), ftBMP);
    }
    {  // OS/2 2.x 64-byte header, 8 bits, 3 colours used; index 7 is outside the palette
        Bytes dib;
        dib.le32(64).le32(3).le32(3).le16(1).le16(8).le32(0).le32(0).le32(0).le32(0).le32(3).le32(0).zeros(24);
        Bgr0(Bgr0(Bgr0(dib, R), G), B);
        Bytes px;
        px.u8(1).u8(7).u8(1).u8(0).u8(2).u8(1).u8(0).u8(0).u8(0).u8(1).u8(2).u8(0);
        add("os2v2-8bit.bmp", BmpFile(dib, px), Picture(3, 3, {R, G, B, B, G, R, G, K, G}), ftBMP);
    }
    {  // 16 bits, BI_BITFIELDS 5-6-5 after a 40-byte header, top-down
        Bytes dib = Info40(3, -2, 16, 3, 0);
        dib.le32(0xF800).le32(0x07E0).le32(0x001F);
        Bytes px;
        px.le16(0xF800).le16(0x07E0).le16(0x001F).le16(0).le16(0xFFFF).le16(0).le16(0x8410).le16(0);
        add("bitfields565.bmp", BmpFile(dib, px), Picture(3, 2, {R, G, B, W, K, Rgb{132, 130, 132}}), ftBMP);
    }
    {  // 16 bits without bit fields: 5-5-5; 3780 pixels per metre is 96 dpi
        Bytes dib = Info40(2, 2, 16, 0, 0, 3780);
        Bytes px;
        px.le16(0x001F).le16(0x4210).le16(0x7C00).le16(0x03E0);
        add("rgb555.bmp", BmpFile(dib, px), Picture(2, 2, {R, G, B, Rgb{132, 132, 132}}), ftBMP, 96);
    }
    {  // V5 header, 32 bits with unusual masks, top-down
        Bytes dib;
        dib.le32(124).le32(2).le32(uint32_t(-2)).le16(1).le16(32).le32(3).le32(0).le32(0).le32(0).le32(0).le32(0);
        dib.le32(0x0000FF00).le32(0x00FF0000).le32(0xFF000000).le32(0).zeros(124 - 56);
        auto px32 = [](Rgb c) { return (uint32_t(c.r) << 8) | (uint32_t(c.g) << 16) | (uint32_t(c.b) << 24); };
        Bytes px;
        px.le32(px32(R)).le32(px32(G)).le32(px32(B)).le32(px32(Rgb{10, 20, 30}));
        add("v5-bitfields32.bmp", BmpFile(dib, px), Picture(2, 2, {R, G, B, Rgb{10, 20, 30}}), ftBMP);
    }
    {  // V4 header, 32 bits BI_RGB: the header's zero masks do not count
        Bytes dib;
        dib.le32(108).le32(2).le32(1).le16(1).le16(32).le32(0).le32(0).le32(0).le32(0).le32(0).le32(0);
        dib.zeros(108 - 40);
        Bytes px;
        px.u8(30).u8(20).u8(10).u8(0).u8(0).u8(0).u8(255).u8(0);
        add("v4-rgb32.bmp", BmpFile(dib, px), Picture(2, 1, {Rgb{10, 20, 30}, R}), ftBMP);
    }
    {  // 8 bits, biClrUsed 0 but only two palette entries before the pixel offset
        Bytes dib = Info40(3, 1, 8, 0, 0);
        Bgr0(Bgr0(dib, G), B);
        Bytes px;
        px.u8(1).u8(0).u8(1).u8(0);
        add("short-palette.bmp", BmpFile(dib, px), Picture(3, 1, {B, G, B}), ftBMP);
    }
    {  // RLE8: runs, an odd absolute run with its pad byte, end of line, delta, end of bitmap
        Bytes dib = Info40(6, 4, 8, 1, 4);
        Bgr0(Bgr0(Bgr0(Bgr0(dib, W), R), G), B);
        Bytes px;
        px.u8(3).u8(1).u8(0).u8(3).u8(2).u8(3).u8(2).u8(0).u8(0).u8(0);  // row 0
        px.u8(2).u8(3).u8(0).u8(2).u8(2).u8(1);                            // row 1, delta to (4, 2)
        px.u8(2).u8(1).u8(0).u8(0);                                        // row 2
        px.u8(1).u8(2).u8(0).u8(1);                                        // row 3, end
        add("rle8.bmp", BmpFile(dib, px),
            Picture(6, 4, {G, W, W, W, W, W, W, W, W, W, R, R, B, B, W, W, W, W, R, R, R, G, B, G}), ftBMP);
    }
    {  // RLE4: alternating runs and an absolute run of 5 (3 bytes plus a pad byte)
        Bytes dib = Info40(5, 2, 4, 2, 0);
        for (Rgb c : p16) Bgr0(dib, c);
        Bytes px;
        px.u8(4).u8(0x12).u8(1).u8(0x30).u8(0).u8(0);
        px.u8(0).u8(5).u8(0x45).u8(0x67).u8(0x80).u8(0).u8(0).u8(1);
        add("rle4.bmp", BmpFile(dib, px),
            Picture(5, 2, {p16[4], p16[5], p16[6], p16[7], p16[8], p16[1], p16[2], p16[1], p16[2], p16[3]}), ftBMP);
    }
    {  // 1 bit with a red/blue palette stays 1-bit with that palette; 5906 px/m is 150 dpi
        Bytes dib = Info40(10, 2, 1, 0, 2, 5906);
        Bgr0(Bgr0(dib, R), B);
        Bytes px;
        px.u8(0xFF).u8(0xFF).u8(0).u8(0).u8(0xAA).u8(0x80).u8(0).u8(0);
        Bitmap e = MonoPicture(10, 2, ".#.#.#.#.#..........");
        e.monoPalette = {R, B};
        add("mono-red-blue.bmp", BmpFile(dib, px), std::move(e), ftBMP, 150);
    }
    {  // 1 bit with palette white, black: returned with the usual black, white palette
        Bytes dib = Info40(3, 1, 1, 0, 2);
        Bgr0(Bgr0(dib, W), K);
        Bytes px;
        px.u8(0x40).zeros(3);
        Bitmap e = MonoPicture(3, 1, ".#.");
        add("mono-inverted.bmp", BmpFile(dib, px), std::move(e), ftBMP);
    }
    {  // Icon: the larger 4-bit image (second entry) wins; its AND mask makes two pixels white
        Bytes small;  // 2 x 2, 24 bits
        small.add(Info40(2, 4, 24, 0, 0));
        for (int i = 0; i < 2; ++i) Bgr(Bgr(small, K), K).zeros(2);
        small.zeros(8);  // mask
        Bytes big = Info40(4, 4, 4, 0, 0);
        for (Rgb c : p16) Bgr0(big, c);
        big.u8(0x56).u8(0x78).zeros(2).u8(0x12).u8(0x34).zeros(2);  // XOR, bottom row first
        big.u8(0x10).zeros(3).u8(0x80).zeros(3);                    // AND
        Bytes f;
        f.le16(0).le16(1).le16(2);
        const uint32_t off1 = 6 + 32, off2 = off1 + uint32_t(small.size());
        f.u8(2).u8(2).u8(0).u8(0).le16(1).le16(24).le32(uint32_t(small.size())).le32(off1);
        f.u8(4).u8(2).u8(16).u8(0).le16(1).le16(4).le32(uint32_t(big.size())).le32(off2);
        f.add(small).add(big);
        add("and-mask.ico", f.v, Picture(4, 2, {W, p16[2], p16[3], p16[4], p16[5], p16[6], p16[7], W}), ftICO);
    }
    {  // Cursor with a 32-bit image: its alpha is composited on white
        Bytes img = Info40(2, 4, 32, 0, 0);
        img.u8(255).u8(0).u8(0).u8(128).u8(0).u8(0).u8(0).u8(255);  // bottom: blue 50 %, black
        img.u8(0).u8(0).u8(255).u8(255).u8(0).u8(255).u8(0).u8(0);  // top: red, green transparent
        img.zeros(8);
        Bytes f;
        f.le16(0).le16(2).le16(1).u8(2).u8(2).u8(0).u8(0).le16(1).le16(1).le32(uint32_t(img.size())).le32(22);
        f.add(img);
        add("alpha.cur", f.v, Picture(2, 2, {R, W, Rgb{127, 127, 255}, K}), ftCUR);
    }
    {  // TGA type 2, 16 bits, right-to-left and bottom-up, with an image ID
        Bytes f;
        f.u8(3).u8(0).u8(2).le16(0).le16(0).u8(0).le16(0).le16(0).le16(3).le16(2).u8(16).u8(0x10).str("abc");
        f.le16(0x001F).le16(0x03E0).le16(0x7C00).le16(0x4210).le16(0).le16(0x7FFF);
        add("rgb16-mirrored.tga", f.v, Picture(3, 2, {W, K, Rgb{132, 132, 132}, R, G, B}), ftTGA);
    }
    {  // TGA type 9: run-length colour-mapped, first map entry 2, packets crossing rows, top-down
        Bytes f;
        f.u8(0).u8(1).u8(9).le16(2).le16(3).u8(24).le16(0).le16(0).le16(4).le16(2).u8(8).u8(0x20);
        Bgr(Bgr(Bgr(f, R), G), B);
        f.u8(0x84).u8(2).u8(0x02).u8(3).u8(4).u8(3);
        add("rle-mapped.tga", f.v, Picture(4, 2, {R, R, R, R, R, G, B, G}), ftTGA);
    }
    {  // TGA type 11: run-length grey, bottom-up
        Bytes f;
        f.u8(0).u8(0).u8(11).le16(0).le16(0).u8(0).le16(0).le16(0).le16(3).le16(2).u8(8).u8(0);
        f.u8(0x02).u8(10).u8(20).u8(30).u8(0x82).u8(200);
        const Rgb g2{200, 200, 200};
        add("rle-grey.vda", f.v, Picture(3, 2, {g2, g2, g2, Rgb{10, 10, 10}, Rgb{20, 20, 20}, Rgb{30, 30, 30}}), ftTGA);
    }
    add("plain.pbm", Text("P1\n# comment\n4 2\n0110\n1 0 0 1\n"), MonoPicture(4, 2, ".##.#..#"), ftPXM);
    add("plain-1000.pgm", Text("P2 3 1 1000 # comment\n0 500\n1000\n"),
        Picture(3, 1, {K, Rgb{128, 128, 128}, W}), ftPXM);
    add("plain.ppm", Text("P3\n2 1\n255\n255 0 0  0 0 255\n"), Picture(2, 1, {R, B}), ftPXM);
    {
        Bytes f;
        f.str("P6\n2 1\n1000\n").be16(1000).be16(0).be16(500).be16(250).be16(750).be16(1000);
        add("raw-1000.ppm", f.v, Picture(2, 1, {Rgb{255, 0, 128}, Rgb{64, 191, 255}}), ftPXM);
    }
    {
        Bytes f;
        f.str("P5 2 1 65535\n").be16(65535).be16(257 * 100);
        add("raw-16bit.pgm", f.v, Picture(2, 1, {W, Rgb{100, 100, 100}}), ftPXM);
    }
    {
        Bytes f;
        f.str("P4\n5 2\n").u8(0xA0).u8(0x58);
        add("raw.pbm", f.v, MonoPicture(5, 2, "#.#...#.##"), ftPXM);
    }
    {  // PCX, 4 planes of 1 bit (EGA), uncompressed
        const int idx[6] = {1, 2, 15, 8, 0, 5};
        Bytes body;
        for (int row = 0; row < 2; ++row)
            for (int p = 0; p < 4; ++p) {
                int byte = 0;
                for (int x = 0; x < 3; ++x) byte |= ((idx[row * 3 + x] >> p) & 1) << (7 - x);
                body.u8(byte).u8(0);
            }
        add("planar.pcx", PcxFile(2, 0, 1, 3, 2, 4, 2, p16, body),
            Picture(3, 2, {p16[1], p16[2], p16[15], p16[8], p16[0], p16[5]}), ftPCX, 72);
    }
    {  // PCX, one plane of 4 bits, RLE with an escaped literal and a run
        Bytes body;
        body.u8(0xC1).u8(0xCD).u8(0x10).u8(0xC2).u8(0x44);
        add("packed4.pcx", PcxFile(5, 1, 4, 3, 2, 1, 2, p16, body),
            Picture(3, 2, {p16[12], p16[13], p16[1], p16[4], p16[4], p16[4]}), ftPCX, 72);
    }
    {  // PCX, 24 bits as three planes, uncompressed
        Bytes body;
        body.u8(255).u8(10).u8(0).u8(20).u8(0).u8(30);
        add("rgb-raw.pcx", PcxFile(5, 0, 8, 2, 1, 3, 2, {}, body), Picture(2, 1, {R, Rgb{10, 20, 30}}), ftPCX, 72);
    }
    return cases;
}

Bitmap Picture(int w, int h, const std::vector<Rgb>& colours) {
    Bitmap b(w, h, PixelFormat::Bgr24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.setPixel(x, y, colours.at(size_t(y) * w + x));
    return b;
}

Bitmap MonoPicture(int w, int h, const std::string& rows) {
    Bitmap b(w, h, PixelFormat::Mono1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.setBit(x, y, rows.at(size_t(y) * w + x) == '.');
    return b;
}

Bitmap Noise(int w, int h, uint32_t seed) {
    std::mt19937 rng(seed);
    Bitmap b(w, h, PixelFormat::Bgr24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.setPixel(x, y, Rgb{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
    return b;
}

std::string Compare(const Bitmap& e, const Bitmap& a, int tolerance) {
    std::ostringstream out;
    if (e.width() != a.width() || e.height() != a.height() || e.format() != a.format()) {
        out << "expected " << e.width() << "x" << e.height() << " format " << int(e.format()) << ", got "
            << a.width() << "x" << a.height() << " format " << int(a.format());
        return out.str();
    }
    for (int y = 0; y < e.height(); ++y)
        for (int x = 0; x < e.width(); ++x) {
            const Rgb p = e.pixel(x, y), q = a.pixel(x, y);
            if (std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance || std::abs(p.b - q.b) > tolerance) {
                out << "pixel (" << x << ", " << y << "): expected " << int(p.r) << "," << int(p.g) << ","
                    << int(p.b) << " got " << int(q.r) << "," << int(q.g) << "," << int(q.b);
                return out.str();
            }
        }
    return "";
}

}  // namespace tovrin::testing
