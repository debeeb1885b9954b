// Corrupt input: truncated and bit-flipped versions of every fixture must give
// a bitmap or an ImageIOError, never a crash, a hang or another exception.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <random>

#include "ImageIOError.h"
#include "ImageReaders.h"
#include "ReadTestFixtures.h"

using namespace tovrin;
using namespace tovrin::testing;

namespace {

enum class Mutation { Truncate, FlipBits, HeaderByte };

std::vector<uint8_t> Mutate(std::vector<uint8_t> b, Mutation m, std::mt19937& rng) {
    if (b.empty()) return b;
    switch (m) {
    case Mutation::Truncate: b.resize(rng() % b.size()); break;
    case Mutation::FlipBits:
        for (int i = 0, n = 1 + int(rng() % 4); i < n; ++i) b[rng() % b.size()] ^= uint8_t(1u << (rng() % 8));
        break;
    case Mutation::HeaderByte: {  // headers hold the sizes, counts and offsets
        const uint8_t values[] = {0x00, 0xFF, 0x7F, 0x80, uint8_t(rng())};
        b[rng() % std::min<size_t>(b.size(), 64)] = values[rng() % 5];
        break;
    }
    }
    return b;
}

}  // namespace

TEST(ReadImage, CorruptInputGivesABitmapOrAnError) {
    std::vector<ReadCase> cases = HandBuiltCases();
    for (ReadCase& c : LibraryCases()) cases.push_back(std::move(c));
    for (const ReadCase& c : PilCases()) cases.push_back(c);

    constexpr uint32_t kSeed = 20261213;
    // TOVRIN_READ_FUZZ_ROUNDS raises the number of mutations per fixture for a
    // longer local run; the default keeps the test fast.
    const char* rounds = std::getenv("TOVRIN_READ_FUZZ_ROUNDS");
    const int kPerFixture = rounds ? std::max(1, std::atoi(rounds)) : 6;
    std::mt19937 rng(kSeed);
    int decoded = 0, refused = 0;
    for (const ReadCase& c : cases)
        for (int i = 0; i < kPerFixture; ++i) {
            const Mutation m = Mutation(i % 3);
            const std::vector<uint8_t> bytes = Mutate(c.bytes, m, rng);
            TIOParamsVals params;
            const TIOParamsVals before = params;
            try {
                const Bitmap b = ReadImageMemory(bytes.data(), bytes.size(), c.name, params, nullptr);
                EXPECT_EQ(params.Width, b.width()) << c.name << " mutation " << i;
                ++decoded;
            } catch (const ImageIOError& e) {
                // The message names the file, and a failed read leaves the set alone.
                EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
                EXPECT_TRUE(params == before) << c.name << " mutation " << i;
                ++refused;
            } catch (const std::exception& e) {
                ADD_FAILURE() << c.name << " mutation " << i << " (seed " << kSeed << "): " << e.what();
            }
        }
    EXPECT_GT(decoded, 0);
    EXPECT_GT(refused, 0);
    std::cout << cases.size() * kPerFixture << " corrupt files: " << decoded << " decoded, " << refused
              << " refused\n";
}
