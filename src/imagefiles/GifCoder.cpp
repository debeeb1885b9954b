#include "GifCoder.h"

#include <algorithm>
#include <cmath>

namespace tovrin {

std::atomic<GifEncoderFn> DefGIF_LZWCOMPFUNC{nullptr};

std::vector<int> GifRowOrder(int height, bool interlaced) {
    std::vector<int> rows;
    rows.reserve(size_t(std::max(height, 0)));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) rows.push_back(y);
        return rows;
    }
    static const int start[4] = {0, 4, 2, 1};
    static const int step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass]) rows.push_back(y);
    return rows;
}

GifRunCoder::GifRunCoder(ByteSink& out, int bits) : out_(out) {
    // GIF's minimum code size is 2, even for two-colour images.
    codeSize_ = std::clamp(bits, 2, 8);
    clearCode_ = 1 << codeSize_;
    endCode_ = clearCode_ + 1;
    runBase_ = clearCode_ + 2;
    initialWidth_ = codeSize_ + 1;
    // With 3-bit codes a clear before the first widening would leave room for
    // only two codes per table.
    initialClearThreshold_ = initialWidth_ <= 3 ? 9 : clearCode_ - 2;
    // Stays clear of the 4096-entry table limit and of 13-bit codes.
    maxCodes_ = 4093 - clearCode_;
}

void GifRunCoder::flushBlock() {
    if (blockLen_ == 0) return;
    out_.put8(uint8_t(blockLen_));
    out_.write(block_, size_t(blockLen_));
    blockLen_ = 0;
}

void GifRunCoder::Put(int code) {
    acc_ |= uint32_t(code) << accBits_;
    accBits_ += w_;
    while (accBits_ >= 8) {
        block_[blockLen_++] = uint8_t(acc_);
        acc_ >>= 8;
        accBits_ -= 8;
        if (blockLen_ == 255) flushBlock();
    }
}

void GifRunCoder::Reset() {
    w_ = initialWidth_;
    g_ = clearCode_ - 1;
    t_ = initialClearThreshold_;
    n_ = 0;
    m_ = 0;
    justCleared_ = true;
}

void GifRunCoder::ClearAndReset() {
    Put(clearCode_);
    Reset();
}

void GifRunCoder::Plain(int code) {
    justCleared_ = false;
    Put(code);
    ++n_;
    // A decoder adds one table entry per code after the first; once the next
    // free entry no longer fits the width it reads one bit more.
    if (n_ >= g_) {
        g_ += int64_t(1) << w_;
        ++w_;
    }
    if (n_ >= t_) ClearAndReset();
}

void GifRunCoder::OpenLimit() { t_ = maxCodes_; }

void GifRunCoder::CloseLimit() {
    t_ = initialClearThreshold_;
    if (n_ >= t_) ClearAndReset();
}

int64_t GifRunCoder::Cost(int64_t x) const {
    const int64_t s = int64_t(maxCodes_) * (maxCodes_ + 1) / 2;
    const int64_t rem = x % s;
    int64_t j = int64_t(std::ceil((std::sqrt(8.0 * double(rem) + 1.0) - 1.0) / 2.0));
    while (j > 0 && (j - 1) * j / 2 >= rem) --j;
    while (j * (j + 1) / 2 < rem) ++j;
    return int64_t(maxCodes_) * (x / s) + j;
}

// Sends x pixels of the run pixel from a fresh table: the pixel itself, then
// each code one past the last defined entry (the decoder's KwKwK case), which
// defines and sends a run one longer than the one before.
void GifRunCoder::FromClear(int64_t x) {
    OpenLimit();
    q_ = p_;
    int64_t j = 1;
    while (x > 0) {
        if (j == 1) {
            m_ = 1;
            Plain(p_);
            x -= 1;
        } else if (x >= j) {
            m_ = j;
            Plain(int(runBase_ + j - 2));
            x -= j;
        } else if (x == 1) {
            m_ += 1;
            Plain(p_);
            x = 0;
        } else {
            m_ += 1;
            Plain(int(runBase_ + x - 2));
            x = 0;
        }
        j = n_ == 0 ? 1 : j + 1;
    }
    CloseLimit();
}

void GifRunCoder::ClearOrRepeat(int64_t x) {
    if (1 + Cost(x) < x) {
        ClearAndReset();
        FromClear(x);
    } else {
        for (int64_t i = 0; i < x; ++i) Plain(p_);
    }
}

void GifRunCoder::WithTable(int64_t x) {
    int64_t r = x / m_;
    int64_t l = x % m_;
    int64_t lc = l != 0 ? 1 : 0;
    if (n_ + r + lc > maxCodes_) {
        r = maxCodes_ - n_;
        l = x - r * m_;
        lc = 1 + Cost(l);
    }
    if (1 + Cost(x) < r + lc) {
        ClearAndReset();
        FromClear(x);
        return;
    }
    OpenLimit();
    const int longest = int(runBase_ + m_ - 2);
    for (int64_t i = 0; i < r; ++i) Plain(longest);
    if (l != 0) {
        if (justCleared_)
            FromClear(l);
        else if (l == 1)
            Plain(p_);
        else
            Plain(int(runBase_ + l - 2));
    }
    CloseLimit();
}

void GifRunCoder::FlushRun() {
    if (k_ == 1)
        Plain(p_);
    else if (justCleared_)
        FromClear(k_);
    else if (m_ < 2 || q_ != p_)
        ClearOrRepeat(k_);
    else
        WithTable(k_);
    k_ = 0;
}

void GifRunCoder::begin() {
    out_.put8(uint8_t(codeSize_));
    Reset();
    Put(clearCode_);
    k_ = 0;
}

void GifRunCoder::finish() {
    if (k_ > 0) FlushRun();
    Put(endCode_);
    if (accBits_ > 0) {
        block_[blockLen_++] = uint8_t(acc_);
        acc_ = 0;
        accBits_ = 0;
        if (blockLen_ == 255) flushBlock();
    }
    flushBlock();
    out_.put8(0);
}

void GIFNONLZWCompress(ByteSink& out, int height, int width, int bits, const uint8_t* pixels,
                       bool interlaced) {
    GifRunCoder coder(out, bits);
    coder.begin();
    for (int y : GifRowOrder(height, interlaced)) {
        const uint8_t* row = pixels + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) coder.pixel(row[x]);
        if (out.failed()) return;
    }
    coder.finish();
}

}  // namespace tovrin
