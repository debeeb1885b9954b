#include "Ccitt.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace tovrin {

namespace {

struct Code {
    uint16_t bits = 0;
    uint8_t length = 0;
};

// Codes are written out as in the T.4 tables, so they can be checked against
// the recommendation line by line.
constexpr Code C(const char* s) {
    Code c;
    for (; *s; ++s) {
        c.bits = uint16_t((c.bits << 1) | (*s == '1' ? 1 : 0));
        ++c.length;
    }
    return c;
}

// T.4 Table 2: terminating codes, run lengths 0..63.
constexpr std::array<Code, 64> kWhiteTerminating = {
    C("00110101"), C("000111"),   C("0111"),     C("1000"),     C("1011"),     C("1100"),
    C("1110"),     C("1111"),     C("10011"),    C("10100"),    C("00111"),    C("01000"),
    C("001000"),   C("000011"),   C("110100"),   C("110101"),   C("101010"),   C("101011"),
    C("0100111"),  C("0001100"),  C("0001000"),  C("0010111"),  C("0000011"),  C("0000100"),
    C("0101000"),  C("0101011"),  C("0010011"),  C("0100100"),  C("0011000"),  C("00000010"),
    C("00000011"), C("00011010"), C("00011011"), C("00010010"), C("00010011"), C("00010100"),
    C("00010101"), C("00010110"), C("00010111"), C("00101000"), C("00101001"), C("00101010"),
    C("00101011"), C("00101100"), C("00101101"), C("00000100"), C("00000101"), C("00001010"),
    C("00001011"), C("01010010"), C("01010011"), C("01010100"), C("01010101"), C("00100100"),
    C("00100101"), C("01011000"), C("01011001"), C("01011010"), C("01011011"), C("01001010"),
    C("01001011"), C("00110010"), C("00110011"), C("00110100"),
};

constexpr std::array<Code, 64> kBlackTerminating = {
    C("0000110111"),   C("010"),          C("11"),           C("10"),
    C("011"),          C("0011"),         C("0010"),         C("00011"),
    C("000101"),       C("000100"),       C("0000100"),      C("0000101"),
    C("0000111"),      C("00000100"),     C("00000111"),     C("000011000"),
    C("0000010111"),   C("0000011000"),   C("0000001000"),   C("00001100111"),
    C("00001101000"),  C("00001101100"),  C("00000110111"),  C("00000101000"),
    C("00000010111"),  C("00000011000"),  C("000011001010"), C("000011001011"),
    C("000011001100"), C("000011001101"), C("000001101000"), C("000001101001"),
    C("000001101010"), C("000001101011"), C("000011010010"), C("000011010011"),
    C("000011010100"), C("000011010101"), C("000011010110"), C("000011010111"),
    C("000001101100"), C("000001101101"), C("000011011010"), C("000011011011"),
    C("000001010100"), C("000001010101"), C("000001010110"), C("000001010111"),
    C("000001100100"), C("000001100101"), C("000001010010"), C("000001010011"),
    C("000000100100"), C("000000110111"), C("000000111000"), C("000000100111"),
    C("000000101000"), C("000001011000"), C("000001011001"), C("000000101011"),
    C("000000101100"), C("000001011010"), C("000001100110"), C("000001100111"),
};

// T.4 Table 3a: make-up codes for 64, 128, ... 1728 (index = run / 64 - 1).
constexpr std::array<Code, 27> kWhiteMakeup = {
    C("11011"),     C("10010"),     C("010111"),    C("0110111"),   C("00110110"),
    C("00110111"),  C("01100100"),  C("01100101"),  C("01101000"),  C("01100111"),
    C("011001100"), C("011001101"), C("011010010"), C("011010011"), C("011010100"),
    C("011010101"), C("011010110"), C("011010111"), C("011011000"), C("011011001"),
    C("011011010"), C("011011011"), C("010011000"), C("010011001"), C("010011010"),
    C("011000"),    C("010011011"),
};

constexpr std::array<Code, 27> kBlackMakeup = {
    C("0000001111"),    C("000011001000"),  C("000011001001"),  C("000001011011"),
    C("000000110011"),  C("000000110100"),  C("000000110101"),  C("0000001101100"),
    C("0000001101101"), C("0000001001010"), C("0000001001011"), C("0000001001100"),
    C("0000001001101"), C("0000001110010"), C("0000001110011"), C("0000001110100"),
    C("0000001110101"), C("0000001110110"), C("0000001110111"), C("0000001010010"),
    C("0000001010011"), C("0000001010100"), C("0000001010101"), C("0000001011010"),
    C("0000001011011"), C("0000001100100"), C("0000001100101"),
};

// T.4 Table 3b: extended make-up codes 1792 ... 2560, the same for both colours.
constexpr std::array<Code, 13> kExtendedMakeup = {
    C("00000001000"),  C("00000001100"),  C("00000001101"),  C("000000010010"),
    C("000000010011"), C("000000010100"), C("000000010101"), C("000000010110"),
    C("000000010111"), C("000000011100"), C("000000011101"), C("000000011110"),
    C("000000011111"),
};

constexpr Code kEol = C("000000000001");

// T.4 Table 4 / T.6 Table 1: two-dimensional mode codes.
constexpr Code kPass = C("0001");
constexpr Code kHorizontal = C("001");
// Vertical modes indexed by a1 - b1 + 3: VL3, VL2, VL1, V0, VR1, VR2, VR3.
constexpr std::array<Code, 7> kVertical = {
    C("0000010"), C("000010"), C("010"), C("1"), C("011"), C("000011"), C("0000011"),
};

constexpr int kLongestMakeup = 2560;

// First position >= x whose pixel is `want` (0 or 1), or width when none.
inline int NextPixelOf(const uint8_t* row, int x, int width, int want) {
    if (x >= width) return width;
    const uint8_t flip = want ? 0x00 : 0xFF;  // after the flip we look for a 1 bit
    const int byteCount = (width + 7) >> 3;
    int i = x >> 3;
    unsigned b = unsigned(row[i] ^ flip) & (0xFFu >> (x & 7));
    while (b == 0) {
        if (++i >= byteCount) return width;
        b = unsigned(row[i] ^ flip);
    }
    const int pos = i * 8 + (__builtin_clz(b) - 24);
    return std::min(pos, width);
}

}  // namespace

void FindChangingElements(const uint8_t* row, int width, std::vector<int>& out) {
    out.clear();
    int colour = 0;  // the imaginary pixel before the row is white
    int x = 0;
    for (;;) {
        x = NextPixelOf(row, x, width, colour ^ 1);
        if (x >= width) break;
        out.push_back(x);
        colour ^= 1;
    }
    out.insert(out.end(), 3, width);
}

CcittEncoder::CcittEncoder(CcittMode mode, int width) : mode_(mode), width_(std::max(width, 0)) {
    // The first two-dimensional row is coded against an all-white row.
    reference_.assign(3, width_);
}

void CcittEncoder::putRun(int colour, int run) {
    const auto& terminating = colour ? kBlackTerminating : kWhiteTerminating;
    const auto& makeup = colour ? kBlackMakeup : kWhiteMakeup;
    // T.4 4.1.2: runs of 2624 and more start with as many 2560 make-up codes as
    // needed to leave less than 2624.
    while (run >= kLongestMakeup + 64) {
        const Code& c = kExtendedMakeup.back();
        bits_.put(c.bits, c.length);
        run -= kLongestMakeup;
    }
    if (run >= 64) {
        const int index = run / 64 - 1;
        const Code& c = index < int(makeup.size()) ? makeup[size_t(index)]
                                                   : kExtendedMakeup[size_t(index) - makeup.size()];
        bits_.put(c.bits, c.length);
        run &= 63;
    }
    const Code& t = terminating[size_t(run)];
    bits_.put(t.bits, t.length);
}

void CcittEncoder::encodeOneD() {
    // Runs alternate white, black, ... starting with white; a row that begins
    // with black starts with a white run of length 0.
    int colour = 0;
    int start = 0;
    for (const int change : coding_) {
        if (change >= width_) break;
        putRun(colour, change - start);
        start = change;
        colour ^= 1;
    }
    putRun(colour, width_ - start);
}

void CcittEncoder::encodeTwoD() {
    // T.4 4.2.1.3 / T.6 2.2.3. a0 starts on the imaginary white pixel before the
    // row (-1). Changing elements alternate in colour: those at even indexes turn
    // white to black, so b1 is the first reference change right of a0 whose
    // index parity matches a0's colour.
    const int* a = coding_.data();
    const int* b = reference_.data();
    int a0 = -1;
    int colour = 0;
    size_t ia = 0;  // first coding change right of a0
    size_t ib = 0;  // first reference change right of a0
    while (a0 < width_) {
        while (a[ia] <= a0 && a[ia] < width_) ++ia;
        while (b[ib] <= a0 && b[ib] < width_) ++ib;
        const size_t ib1 = ib + ((ib & 1) != size_t(colour) ? 1 : 0);
        const int a1 = a[ia];
        const int b1 = b[ib1];
        const int b2 = b[ib1 + 1];
        if (b2 < a1) {
            bits_.put(kPass.bits, kPass.length);
            a0 = b2;
        } else if (std::abs(a1 - b1) <= 3) {
            const Code& c = kVertical[size_t(a1 - b1 + 3)];
            bits_.put(c.bits, c.length);
            a0 = a1;
            colour ^= 1;
        } else {
            const int a2 = a[ia + 1];
            bits_.put(kHorizontal.bits, kHorizontal.length);
            putRun(colour, a1 - std::max(a0, 0));
            putRun(colour ^ 1, a2 - a1);
            a0 = a2;
        }
    }
}

void CcittEncoder::encodeRow(const uint8_t* row) {
    FindChangingElements(row, width_, coding_);
    switch (mode_) {
    case CcittMode::ModifiedHuffman:
        encodeOneD();
        bits_.alignToByte();
        break;
    case CcittMode::T4OneD:
        bits_.put(kEol.bits, kEol.length);
        encodeOneD();
        break;
    case CcittMode::T4TwoD:
        bits_.put(kEol.bits, kEol.length);
        if (rowsDone_ == 0) {
            bits_.put(1, 1);  // tag bit: one-dimensional row
            encodeOneD();
        } else {
            bits_.put(0, 1);  // tag bit: two-dimensional row
            encodeTwoD();
        }
        break;
    case CcittMode::T6:
        encodeTwoD();
        break;
    }
    coding_.swap(reference_);
    ++rowsDone_;
}

void CcittEncoder::finish() {
    switch (mode_) {
    case CcittMode::ModifiedHuffman:
        break;
    case CcittMode::T4OneD:
    case CcittMode::T4TwoD:
        bits_.put(kEol.bits, kEol.length);
        break;
    case CcittMode::T6:
        // EOFB: two EOL codes.
        bits_.put(kEol.bits, kEol.length);
        bits_.put(kEol.bits, kEol.length);
        break;
    }
    bits_.alignToByte();
}

}  // namespace tovrin
