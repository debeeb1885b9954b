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
// small pictures: with fewer, 256 neurons see too few colours each to settle
// (a 256 x 192 gradient then maps with twice the error).
constexpr long long kMinLearningSamples = 100000;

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
    explicit Network(int size) : n_(size), net_(size_t(size)), bias_(size_t(size), 0), freq_(size_t(size)) {
        for (int i = 0; i < n_; ++i) {
            const int v = (i << (kNetBiasShift + 8)) / n_;
            net_[size_t(i)] = {v, v, v};
            freq_[size_t(i)] = kIntBias / n_;
        }
        radPower_.resize(size_t(n_ >> 3) + 1);
    }

    void learn(const Bitmap& bmp, int sampleFactor) {
        const long long pixels = (long long)bmp.width() * bmp.height();
        const int alphaDec = 30 + (sampleFactor - 1) / 3;
        const long long samples = std::max(pixels / sampleFactor, kMinLearningSamples);
        long long delta = std::max<long long>(1, samples / kCycles);
        int alpha = kInitAlpha;
        int radius = (n_ >> 3) * kRadiusBias;
        int rad = radius >> kRadiusBiasShift;
        if (rad <= 1) rad = 0;
        setRadPower(rad, alpha);
        SamplePositions positions(pixels);
        const int w = bmp.width();
        for (long long i = 0; i < samples;) {
            const long long pos = positions.next();
            const long long y = pos / w;
            const uint8_t* px = bmp.row(int(y)) + size_t(pos - y * w) * 3;
            const int b = px[0] << kNetBiasShift, g = px[1] << kNetBiasShift, r = px[2] << kNetBiasShift;
            const int j = contest(r, g, b);
            alterSingle(alpha, j, r, g, b);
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
        for (const auto& n : net_) out.push_back(Rgb{unbias(n[0]), unbias(n[1]), unbias(n[2])});
        return out;
    }

private:
    void setRadPower(int rad, int alpha) {
        for (int k = 0; k < rad; ++k)
            radPower_[size_t(k)] = alpha * (((rad * rad - k * k) * kRadBias) / (rad * rad));
    }

    // Finds the closest neuron (Manhattan distance), updates the frequencies and
    // biases, and returns the neuron whose distance less its bias is smallest:
    // the bias lets neurons that rarely win take part in learning.
    int contest(int r, int g, int b) {
        int bestD = INT_MAX, bestBiasD = INT_MAX, bestPos = 0, bestBiasPos = 0;
        for (int i = 0; i < n_; ++i) {
            const auto& n = net_[size_t(i)];
            const int d = std::abs(n[0] - r) + std::abs(n[1] - g) + std::abs(n[2] - b);
            if (d < bestD) {
                bestD = d;
                bestPos = i;
            }
            const int biasD = d - (bias_[size_t(i)] >> (kIntBiasShift - kNetBiasShift));
            if (biasD < bestBiasD) {
                bestBiasD = biasD;
                bestBiasPos = i;
            }
            const int betaFreq = freq_[size_t(i)] >> kBetaShift;
            freq_[size_t(i)] -= betaFreq;
            bias_[size_t(i)] += betaFreq << kGammaShift;
        }
        freq_[size_t(bestPos)] += kBeta;
        bias_[size_t(bestPos)] -= kBetaGamma;
        return bestBiasPos;
    }

    void alterSingle(int alpha, int i, int r, int g, int b) {
        auto& n = net_[size_t(i)];
        n[0] -= (alpha * (n[0] - r)) / kInitAlpha;
        n[1] -= (alpha * (n[1] - g)) / kInitAlpha;
        n[2] -= (alpha * (n[2] - b)) / kInitAlpha;
    }

    void alterNeighbours(int rad, int i, int r, int g, int b) {
        const int lo = std::max(i - rad, -1), hi = std::min(i + rad, n_);
        int j = i + 1, k = i - 1;
        size_t q = 1;
        while (j < hi || k > lo) {
            const int a = radPower_[q++];
            if (j < hi) {
                auto& n = net_[size_t(j++)];
                n[0] -= (a * (n[0] - r)) / kAlphaRadBias;
                n[1] -= (a * (n[1] - g)) / kAlphaRadBias;
                n[2] -= (a * (n[2] - b)) / kAlphaRadBias;
            }
            if (k > lo) {
                auto& n = net_[size_t(k--)];
                n[0] -= (a * (n[0] - r)) / kAlphaRadBias;
                n[1] -= (a * (n[1] - g)) / kAlphaRadBias;
                n[2] -= (a * (n[2] - b)) / kAlphaRadBias;
            }
        }
    }

    int n_;
    std::vector<std::array<int, 3>> net_;  // red, green, blue, biased
    std::vector<int> bias_;
    std::vector<int> freq_;
    std::vector<int> radPower_;
};

}  // namespace

int NeuQuantSampleFactor(long long pixels) {
    constexpr long long kTargetSamples = 100000;
    return int(std::clamp<long long>((pixels + kTargetSamples - 1) / kTargetSamples, 1, 30));
}

std::vector<Rgb> NeuQuant(const Bitmap& bgr24, int netSize, int sampleFactor) {
    netSize = std::clamp(netSize, 2, 256);
    Network net(netSize);
    if (!bgr24.empty()) net.learn(bgr24, std::clamp(sampleFactor, 1, 30));
    return net.colors();
}

}  // namespace tovrin::colorreduce
