#pragma once
// Bilevel fax coding after ITU-T T.4 (Group 3) and T.6 (Group 4), as TIFF
// compressions 2, 3 and 4 store it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tovrin {

enum class CcittMode : uint8_t {
    ModifiedHuffman,  // TIFF compression 2: T.4 one-dimensional, each row byte-aligned, no EOL
    T4OneD,           // TIFF compression 3, T4Options 0: one-dimensional rows, each after an EOL
    T4TwoD,           // TIFF compression 3, T4Options 1: EOL + tag bit before each row, K infinite
    T6,               // TIFF compression 4: two-dimensional rows, ended by EOFB
};

// Appends bits most significant first to a byte buffer.
class BitWriter {
public:
    // Appends the low `length` bits of `code` (length <= 32).
    void put(uint32_t code, int length) {
        acc_ = (acc_ << length) | code;
        pending_ += length;
        while (pending_ >= 8) {
            pending_ -= 8;
            bytes_.push_back(uint8_t(acc_ >> pending_));
        }
    }
    // Pads with zero bits up to the next byte boundary.
    void alignToByte() {
        if (pending_ > 0) put(0, 8 - pending_);
    }
    // Completed bytes; the caller may hand them on and clear them.
    std::vector<uint8_t>& bytes() { return bytes_; }

private:
    uint64_t acc_ = 0;
    int pending_ = 0;  // bits in acc_ not yet moved to bytes_
    std::vector<uint8_t> bytes_;
};

// Codes rows of a bilevel picture one after the other. Rows are packed, most
// significant bit first, 1 meaning black (TIFF photometric WhiteIsZero); bits
// past the width are ignored.
class CcittEncoder {
public:
    CcittEncoder(CcittMode mode, int width);

    void encodeRow(const uint8_t* row);
    // Writes the closing codes (EOL or EOFB) and pads to a byte boundary.
    void finish();

    // Completed bytes so far; the caller may write them out and clear the vector.
    std::vector<uint8_t>& bytes() { return bits_.bytes(); }

private:
    void encodeOneD();
    void encodeTwoD();
    void putRun(int colour, int run);

    CcittMode mode_;
    int width_;
    int rowsDone_ = 0;
    BitWriter bits_;
    // Changing elements of the coding row and of the reference row (the row
    // above), each followed by sentinels equal to the width.
    std::vector<int> coding_;
    std::vector<int> reference_;
};

// Positions of the changing elements of a packed row (1 = black), starting from
// an imaginary white pixel before the row; `out` is cleared first and ends with
// three sentinels equal to the width.
void FindChangingElements(const uint8_t* row, int width, std::vector<int>& out);

}  // namespace tovrin
