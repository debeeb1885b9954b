#pragma once
// GIF image-data encoders: the encoder slot the GIF writer calls, and the
// LZW-compatible run-length coder that the program installs in it.

#include <atomic>
#include <cstdint>
#include <vector>

#include "ByteSink.h"

namespace tovrin {

// Every GIF image-data encoder has this shape: it writes the minimum code size
// byte, the data sub-blocks and the empty sub-block that ends them, for one
// palette index byte per pixel, rows top first (width * height bytes).
using GifEncoderFn = void (*)(ByteSink& out, int height, int width, int bits,
                              const uint8_t* pixels, bool interlaced);

// The process-wide encoder slot. Empty until the program's start-up fills it
// (TImageIO::InstallGifEncoder); without an encoder no GIF can be written.
extern std::atomic<GifEncoderFn> DefGIF_LZWCOMPFUNC;

// The run-length coder: its output is a valid LZW code stream, but it only ever
// defines and uses table strings that are runs of one repeated pixel, so it
// needs no dictionary. Codes widen exactly when a decoder's table needs them to.
void GIFNONLZWCompress(ByteSink& out, int height, int width, int bits, const uint8_t* pixels,
                       bool interlaced);

// Rows in the order a GIF stream carries them: top to bottom, or the four
// interlace passes (every 8th row from 0, every 8th from 4, every 4th from 2,
// every 2nd from 1).
std::vector<int> GifRowOrder(int height, bool interlaced);

// The coder's state machine. GIFNONLZWCompress drives it; tests and
// benchmarks may drive it directly.
class GifRunCoder {
public:
    // bits: bits per pixel of the indices (1..8).
    GifRunCoder(ByteSink& out, int bits);

    // Writes the code size byte and the first clear code.
    void begin();
    void pixel(uint8_t v) {
        if (k_ > 0 && v != p_) FlushRun();
        if (k_ > 0) {
            ++k_;
        } else {
            p_ = v;
            k_ = 1;
        }
    }
    // Sends the last run, the end code, the last partial sub-block and the
    // empty sub-block.
    void finish();

    // Codes needed to send x pixels of one value as runs of growing length
    // 1, 2, 3, ... from a cleared table.
    int64_t Cost(int64_t x) const;

    int clearCode() const { return clearCode_; }
    int maxCodes() const { return maxCodes_; }

private:
    void Put(int code);
    void Plain(int code);
    void Reset();
    void OpenLimit();
    void CloseLimit();
    void ClearAndReset();
    void FromClear(int64_t x);
    void ClearOrRepeat(int64_t x);
    void WithTable(int64_t x);
    void FlushRun();
    void flushBlock();

    ByteSink& out_;
    int codeSize_;      // c
    int clearCode_;     // 2^c
    int endCode_;
    int runBase_;       // first code of a run of two
    int initialWidth_;  // c + 1
    int initialClearThreshold_;
    int maxCodes_;

    int w_ = 0;           // code width
    int64_t g_ = 0;       // width-growth threshold
    int64_t t_ = 0;       // clear threshold
    int64_t n_ = 0;       // codes since the last clear
    int64_t m_ = 0;       // longest run of q_ the table holds
    uint8_t q_ = 0;       // the pixel of the table's runs
    bool justCleared_ = true;
    uint8_t p_ = 0;       // run pixel
    int64_t k_ = 0;       // run length

    uint32_t acc_ = 0;    // bit accumulator, least significant bit first
    int accBits_ = 0;
    uint8_t block_[255];
    int blockLen_ = 0;
};

}  // namespace tovrin
