#include "PackBits.h"

#include <algorithm>

namespace tovrin {

namespace {

constexpr size_t kMaxPacket = 128;  // the longest run or literal one control byte covers
constexpr size_t kShortestRun = 4;  // shorter runs cost no less as literals

void PutLiterals(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    while (size > 0) {
        const size_t n = std::min(size, kMaxPacket);
        out.push_back(uint8_t(n - 1));
        out.insert(out.end(), data, data + n);
        data += n;
        size -= n;
    }
}

}  // namespace

void PackBitsEncode(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    size_t literalStart = 0;
    size_t i = 0;
    while (i < size) {
        const size_t limit = std::min(size, i + kMaxPacket);
        size_t j = i + 1;
        while (j < limit && data[j] == data[i]) ++j;
        const size_t run = j - i;
        if (run >= kShortestRun) {
            PutLiterals(data + literalStart, i - literalStart, out);
            out.push_back(uint8_t(1 - int(run)));
            out.push_back(data[i]);
            literalStart = j;
        }
        i = j;
    }
    PutLiterals(data + literalStart, size - literalStart, out);
}

}  // namespace tovrin
