#pragma once
// Fixtures for the raster reader tests: files built byte by byte, files written
// by the format libraries themselves, and files written by python3-pil, each with
// the picture it must decode to.

#include <cstdint>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "IOParams.h"

namespace tovrin::testing {

struct ReadCase {
    std::string name;  // file name, with the extension the reader may look at
    std::vector<uint8_t> bytes;
    Bitmap expected;  // Mono1 when the reader must return a 1-bit bitmap
    int32_t fileType = ftNone;
    int tolerance = 0;  // per channel, for lossy codecs
    int32_t dpiX = 0, dpiY = 0;
};

// Little-endian byte builder for hand-made files.
struct Bytes {
    std::vector<uint8_t> v;
    Bytes& u8(int x) { v.push_back(uint8_t(x)); return *this; }
    Bytes& le16(int x) { u8(x & 0xFF); return u8((x >> 8) & 0xFF); }
    Bytes& le32(uint32_t x) { le16(int(x & 0xFFFF)); return le16(int(x >> 16)); }
    Bytes& be16(int x) { u8((x >> 8) & 0xFF); return u8(x & 0xFF); }
    Bytes& str(const std::string& s) { v.insert(v.end(), s.begin(), s.end()); return *this; }
    Bytes& add(const std::vector<uint8_t>& b) { v.insert(v.end(), b.begin(), b.end()); return *this; }
    Bytes& add(const Bytes& b) { return add(b.v); }
    Bytes& zeros(size_t n) { v.insert(v.end(), n, 0); return *this; }
    size_t size() const { return v.size(); }
};

// A 24-bit bitmap from colours listed row by row, top row first.
Bitmap Picture(int w, int h, const std::vector<Rgb>& colours);
// A 1-bit bitmap (default black/white palette) from '#' (black) and '.' (white).
Bitmap MonoPicture(int w, int h, const std::string& rows);
// Seeded noise and smooth gradients for the library-encoded cases.
Bitmap Noise(int w, int h, uint32_t seed);

// Empty string when equal (within tolerance), else where and how they differ.
std::string Compare(const Bitmap& expected, const Bitmap& actual, int tolerance);

std::vector<ReadCase> HandBuiltCases();
std::vector<ReadCase> LibraryCases();
// Written once per test run by /usr/bin/python3 with PIL into a temporary
// folder; empty when python3 or PIL is missing.
const std::vector<ReadCase>& PilCases();

}  // namespace tovrin::testing
