#include "ColorReduceNeuQuant.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

namespace tovrin::colorreduce {

namespace {

// Constants of the published algorithm. Colours inside the network carry
// kNetBiasShift extra bits of precision; frequencies and biases are fixed point
// with kIntBiasShift bits.
constexpr int kNetBiasShift = 4;
constexpr int kCycles = 100;  // learning cycles: alpha and radius shrink after each
constexpr int kIntBiasShift = 16;
constexpr int kIntBias = 1 << kIntBiasShift;
constexpr int kGammaShift = 10;
constexpr int kBetaShift = 10;
constexpr int kBeta = kIntBias >> kBetaShift;  // frequency gain 1/1024
constexpr int kBetaGamma = kIntBias << (kGammaShift - kBetaShift);
constexpr int kRadiusBiasShift = 6;
constexpr int kRadiusBias = 1 << kRadiusBiasShift;
constexpr int kRadiusDec = 30;  // radius shrinks by 1/30 per cycle
constexpr int kAlphaBiasShift = 10;
constexpr int kInitAlpha = 1 << kAlphaBiasShift;
constexpr int kRadBiasShift = 8;
constexpr int kRadBias = 1 << kRadBiasShift;
constexpr int kAlphaRadBiasShift = kAlphaBiasShift + kRadBiasShift;
constexpr int kAlphaRadBias = 1 << kAlphaRadBiasShift;
// The network learns from at least this many samples, revisiting the pixels of
// small pictures, so that each of 256 neurons sees enough colours to settle.
constexpr long long kMinLearningSamples = 100000;
// ... and at most this many, which keeps a picture of the largest bitmap size
// (2^30 pixels) to well under a second of learning.
constexpr long long kMaxLearningSamples = 1000000;
// One sampling-factor step per this many pixels.
constexpr long long kPixelsPerFactorStep = 100000;

// Sample positions come from a fixed-seed xorshift generator rather than the
// published fixed prime step: on synthetic pictures such as gradients or
// hatching a constant step walks the picture in a regular lattice, and the
// network then follows that sweep instead of the colour distribution.
class SamplePositions {
public:
    explicit SamplePositions(long long pixels) : pixels_(uint64_t(pixels)) {}
    long long next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return (long long)((state_ >> 11) % pixels_);
    }

private:
    uint64_t pixels_;
    uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

class Network {
public:
    explicit Network(int size) : n_(size), radPower_(size_t(size >> 3) + 1) {
        for (int i = 0; i < kMaxNeurons; ++i) {
            // Unused slots sit far outside the colour cube and never win.
            const int v = i < n_ ? (i << (kNetBiasShift + 8)) / n_ : kFarAway;
            r_[size_t(i)] = g_[size_t(i)] = b_[size_t(i)] = v;
            freq_[size_t(i)] = i < n_ ? kIntBias / n_ : 0;
        }
    }

    void learn(const Bitmap& bmp, int sampleFactor) {
        const long long pixels = (long long)bmp.width() * bmp.height();
        const int alphaDec = 30 + (sampleFactor - 1) / 3;
        const long long samples = std::clamp(pixels / sampleFactor, kMinLearningSamples, kMaxLearningSamples);
        const long long delta = std::max<long long>(1, samples / kCycles);
        int alpha = kInitAlpha;
        int radius = (n_ >> 3) * kRadiusBias;
        int rad = radius >> kRadiusBiasShift;
        if (rad <= 1) rad = 0;
        setRadPower(rad, alpha);
        SamplePositions positions(pixels);
        const int w = bmp.width();
        auto pixelAt = [&](long long pos) {
            const long long y = pos / w;
            return bmp.row(int(y)) + size_t(pos - y * w) * 3;
        };
        // Samples land anywhere in a bitmap of many megabytes: fetch the next
        // one while the network works on the current one.
        const uint8_t* next = pixelAt(positions.next());
        for (long long i = 0; i < samples;) {
            const uint8_t* px = next;
            next = pixelAt(positions.next());
            __builtin_prefetch(next);
            const int b = px[0] << kNetBiasShift, g = px[1] << kNetBiasShift, r = px[2] << kNetBiasShift;
            const int j = contest(r, g, b);
            alter(j, alpha, kInitAlpha, r, g, b);
            if (rad) alterNeighbours(rad, j, r, g, b);
            ++i;
            if (i % delta == 0) {
                alpha -= alpha / alphaDec;
                radius -= radius / kRadiusDec;
                rad = radius >> kRadiusBiasShift;
                if (rad <= 1) rad = 0;
                setRadPower(rad, alpha);
            }
        }
    }

    std::vector<Rgb> colors() const {
        std::vector<Rgb> out;
        out.reserve(size_t(n_));
        auto unbias = [](int v) {
            return uint8_t(std::clamp((v + (1 << (kNetBiasShift - 1))) >> kNetBiasShift, 0, 255));
        };
        for (size_t i = 0; i < size_t(n_); ++i) out.push_back(Rgb{unbias(r_[i]), unbias(g_[i]), unbias(b_[i])});
        return out;
    }

private:
    void setRadPower(int rad, int alpha) {
        for (int k = 0; k < rad; ++k)
            radPower_[size_t(k)] = alpha * (((rad * rad - k * k) * kRadBias) / (rad * rad));
    }

    // Finds the closest neuron (Manhattan distance), updates the frequencies and
    // biases, and returns the neuron whose distance less its bias is smallest:
    // the bias lets neurons that rarely win take part in learning. Each distance
    // is packed with its neuron index in the low 8 bits, so a plain minimum
    // finds the first of the closest neurons and the loop vectorises.
    int contest(int r, int g, int b) {
        const int* __restrict rs = r_.data();
        const int* __restrict gs = g_.data();
        const int* __restrict bs = b_.data();
        int* __restrict bias = bias_.data();
        int* __restrict freq = freq_.data();
        int best = INT_MAX, bestBiased = INT_MAX;
        // All slots, a constant count, so the loop vectorises without a tail.
        for (int i = 0; i < kMaxNeurons; ++i) {
            const int d = std::abs(rs[i] - r) + std::abs(gs[i] - g) + std::abs(bs[i] - b);
            best = std::min(best, (d << 8) | i);
            bestBiased = std::min(bestBiased, ((d - (bias[i] >> (kIntBiasShift - kNetBiasShift))) * 256) | i);
            const int betaFreq = freq[i] >> kBetaShift;
            freq[i] -= betaFreq;
            bias[i] += betaFreq << kGammaShift;
        }
        const int bestPos = best & 0xFF;
        freq[bestPos] += kBeta;
        bias[bestPos] -= kBetaGamma;
        return bestBiased & 0xFF;
    }

    // Moves neuron i towards (r, g, b) by a / scale.
    void alter(int i, int a, int scale, int r, int g, int b) {
        const size_t k = size_t(i);
        r_[k] -= (a * (r_[k] - r)) / scale;
        g_[k] -= (a * (g_[k] - g)) / scale;
        b_[k] -= (a * (b_[k] - b)) / scale;
    }

    void alterNeighbours(int rad, int i, int r, int g, int b) {
        const int lo = std::max(i - rad, -1), hi = std::min(i + rad, n_);
        int j = i + 1, k = i - 1;
        size_t q = 1;
        while (j < hi || k > lo) {
            const int a = radPower_[q++];
            if (j < hi) alter(j++, a, kAlphaRadBias, r, g, b);
            if (k > lo) alter(k--, a, kAlphaRadBias, r, g, b);
        }
    }

    static constexpr int kMaxNeurons = 256;  // the index must fit in 8 bits
    static constexpr int kFarAway = 1 << 19;

    int n_;
    // Neuron colours with kNetBiasShift extra bits, and their learning state.
    std::array<int, kMaxNeurons> r_{}, g_{}, b_{}, bias_{}, freq_{};
    std::vector<int> radPower_;
};

}  // namespace

int NeuQuantSampleFactor(long long pixels) {
    return int(std::clamp<long long>((pixels + kPixelsPerFactorStep - 1) / kPixelsPerFactorStep, 1, 30));
}

std::vector<Rgb> NeuQuant(const Bitmap& bgr24, int netSize, int sampleFactor) {
    netSize = std::clamp(netSize, 2, 256);
    Network net(netSize);
    if (!bgr24.empty()) net.learn(bgr24, std::clamp(sampleFactor, 1, 30));
    return net.colors();
}

}  // namespace tovrin::colorreduce
