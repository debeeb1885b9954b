#pragma once
// Drawing-like pictures for the image file benchmarks: what the renderer
// typically produces (white paper, thin lines, some filled areas, text strokes).

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "Bitmap.h"

namespace tovrin::bench {

// Bresenham line, both ends included, clipped to the bitmap.
inline void DrawLine(Bitmap& b, int x0, int y0, int x1, int y1, Rgb c) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (x0 >= 0 && y0 >= 0 && x0 < b.width() && y0 < b.height()) b.setPixel(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

// Rectangle [x0, x1) x [y0, y1), clipped to the bitmap.
inline void FillRect(Bitmap& b, int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = std::max(0, y0); y < std::min(b.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(b.width(), x1); ++x) b.setPixel(x, y, c);
}

// A 4000 x 3000 sheet with a grid, 3000 lines in six layer colours, 40 pale
// filled rooms and 120 rows of short text-like strokes; `seed` varies the layout.
inline Bitmap DrawingLikePicture(uint32_t seed) {
    Bitmap b(4000, 3000, PixelFormat::Bgr24);
    b.fill(Rgb{255, 255, 255});
    const Rgb colours[] = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}, {0, 160, 0}, {255, 0, 255}, {0, 160, 160}};
    const auto rnd = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(n));
    };
    for (int y = 100; y < 3000; y += 250) DrawLine(b, 50, y, 3950, y, colours[0]);
    for (int x = 100; x < 4000; x += 250) DrawLine(b, x, 50, x, 2950, colours[0]);
    for (int i = 0; i < 3000; ++i) {
        const int x = rnd(4000), y = rnd(3000);
        DrawLine(b, x, y, x + rnd(600) - 300, y + rnd(600) - 300, colours[rnd(6)]);
    }
    for (int i = 0; i < 40; ++i) {
        const int x = rnd(3700), y = rnd(2700), w = 50 + rnd(250), h = 50 + rnd(250);
        const Rgb c{uint8_t(180 + rnd(70)), uint8_t(180 + rnd(70)), uint8_t(180 + rnd(70))};
        FillRect(b, x, y, x + w + 1, y + h, c);
    }
    for (int row = 0; row < 120; ++row) {
        const int y0 = 60 + row * 24, x0 = 80 + rnd(2000);
        for (int ch = 0; ch < 40 + rnd(60); ++ch) {
            const int cx = x0 + ch * 9;
            for (int s = 0; s < 3; ++s)
                DrawLine(b, cx + rnd(7), y0 + rnd(12), cx + rnd(7), y0 + rnd(12), colours[0]);
        }
    }
    return b;
}

}  // namespace tovrin::bench
