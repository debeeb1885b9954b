// Bit-exact checks of the fax coder on rows worked out by hand from the T.4 and
// T.6 code tables; the TIFF writer's tests decode larger pictures with libtiff.

#include <gtest/gtest.h>

#include "Ccitt.h"

using namespace tovrin;

namespace {
using Bytes = std::vector<uint8_t>;
}

TEST(Ccitt, ChangingElements) {
    struct Case {
        Bytes row;
        int width;
        std::vector<int> expected;
    } const cases[] = {
        {{0x0F, 0x00}, 16, {4, 8, 16, 16, 16}},
        {{0x80}, 1, {0, 1, 1, 1}},             // black first pixel: a change at 0
        {{0xFF, 0xFF}, 13, {0, 13, 13, 13}},   // bits past the width are ignored
        {{0x00, 0x01}, 16, {15, 16, 16, 16}},  // black last pixel
        {{0x55}, 8, {1, 2, 3, 4, 5, 6, 7, 8, 8, 8}},
        {{}, 0, {0, 0, 0}},
    };
    std::vector<int> out;
    for (const Case& c : cases) {
        FindChangingElements(c.row.data(), c.width, out);
        EXPECT_EQ(out, c.expected) << "width " << c.width;
    }
}

TEST(Ccitt, HandCodedRows) {
    struct Case {
        const char* what;
        CcittMode mode;
        int width;
        std::vector<Bytes> rows;
        Bytes expected;
    } const cases[] = {
        // White run 8 = 10011, padded to the byte.
        {"MH white row", CcittMode::ModifiedHuffman, 8, {{0x00}}, {0x98}},
        // A row starting black: white run 0 (00110101), black run 1 (010).
        {"MH black first", CcittMode::ModifiedHuffman, 1, {{0x80}}, {0x35, 0x40}},
        // Each MH row starts on a byte boundary.
        {"MH two rows", CcittMode::ModifiedHuffman, 8, {{0x00}, {0x00}}, {0x98, 0x98}},
        // V0 against the imaginary white row, then EOFB (two EOLs) and padding.
        {"T6 white row", CcittMode::T6, 8, {{0x00}}, {0x80, 0x08, 0x00, 0x80}},
        // H + white 4 (1011) + black 4 (011), V0; the repeated row is V0 V0 V0;
        // then EOFB.
        {"T6 horizontal then vertical", CcittMode::T6, 16, {{0x0F, 0x00}, {0x0F, 0x00}},
         {0x36, 0xFC, 0x00, 0x40, 0x04}},
        // H + white 2 (0111) + black 2 (11), V0; under it an all-white row:
        // pass mode (0001), V0.
        {"T6 pass mode", CcittMode::T6, 8, {{0x30}, {0x00}}, {0x2F, 0xC6, 0x00, 0x20, 0x02}},
        // EOL, white 8, EOL at the end.
        {"T4 1-D", CcittMode::T4OneD, 8, {{0x00}}, {0x00, 0x19, 0x80, 0x08}},
        // EOL + tag 1 + white 8, EOL + tag 0 + V0, EOL.
        {"T4 2-D", CcittMode::T4TwoD, 8, {{0x00}, {0x00}}, {0x00, 0x1C, 0xC0, 0x05, 0x00, 0x10}},
    };
    for (const Case& c : cases) {
        CcittEncoder enc(c.mode, c.width);
        for (const Bytes& r : c.rows) enc.encodeRow(r.data());
        enc.finish();
        EXPECT_EQ(enc.bytes(), c.expected) << c.what;
    }
}
