#include "TextRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "FontResolver.h"
#include "TextEncoding.h"

namespace tovrin::render {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct FaceEntry {
    FT_Face face = nullptr;
    uint32_t id = 0;
    std::string path;  // the font file and the face's index in it
    int index = 0;
    // Ascent and descent of the face's metrics, as fractions of the cell height,
    // and the em size as a fraction of it: a cell height in pixels is ascent plus
    // descent, as in the Windows metrics of a TrueType face.
    double ascent = 0.8;
    double descent = 0.2;
    double emPerCell = 1.0;
    double sizeSet = -1;  // em size in pixels currently set on the face
    int angleSet = 0;     // tenths of a degree of the transform currently set
};

struct GlyphKey {
    uint32_t face;
    int32_t height;  // the font description's height, cell (> 0) or em (< 0)
    int32_t angle;   // tenths of a degree; + 3600 for an entry without picture
    uint32_t glyph;
    bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const {
        uint64_t h = (uint64_t(k.face) << 48) ^ (uint64_t(uint32_t(k.height)) << 24) ^ uint64_t(k.angle) ^
                     (uint64_t(k.glyph) << 32) ^ (uint64_t(k.glyph) >> 8);
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        return size_t(h);
    }
};

struct Glyph {
    uint32_t index = 0;  // the glyph loaded: the one asked for, or 0 when it would not load
    double advance = 0;  // unrotated advance in pixels
    int left = 0;        // picture's left column relative to the pen position
    int top = 0;         // picture's top row above the pen position
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;  // width × height, 0..255
};

inline void Blend(uint8_t* p, Rgb c, unsigned a) {
    if (a == 0) return;
    if (a >= 255) {
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
        return;
    }
    // Rounded division by 255 without a divide: exact for every value this sum takes.
    auto mix = [a](uint8_t d, uint8_t s) {
        const unsigned t = d * (255 - a) + s * a + 128;
        return uint8_t((t + (t >> 8)) >> 8);
    };
    p[0] = mix(p[0], c.b);
    p[1] = mix(p[1], c.g);
    p[2] = mix(p[2], c.r);
}

struct SpanTarget {
    Bitmap* bitmap;
    Rgb color;
    int rowTop;     // rows written: [rowTop, rowBottom)
    int rowBottom;
};

// FreeType's rows run upwards; spans arrive in a plane whose y is the negated
// device row, so scan line y covers device row -y - 1.
void BlendSpans(int y, int count, const FT_Span* spans, void* user) {
    auto* t = static_cast<SpanTarget*>(user);
    const int row = -y - 1;
    if (row < t->rowTop || row >= t->rowBottom) return;
    uint8_t* line = t->bitmap->row(row);
    for (int i = 0; i < count; ++i) {
        const int x0 = std::max(0, int(spans[i].x));
        const int x1 = std::min(t->bitmap->width(), int(spans[i].x) + int(spans[i].len));
        for (int x = x0; x < x1; ++x) Blend(line + x * 3, t->color, spans[i].coverage);
    }
}

}  // namespace

struct TextRasterizer::Impl {
    FT_Library library = nullptr;
    std::map<std::pair<std::string, int>, FaceEntry> faces;
    std::unordered_map<std::string, FaceEntry*> byName;
    std::unordered_map<GlyphKey, Glyph, GlyphKeyHash> glyphs;
    size_t cacheBytes = 0;
    std::u32string codes;
    std::vector<const Glyph*> line;

    Impl() {
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
    }
    ~Impl() {
        for (auto& [key, f] : faces)
            if (f.face) FT_Done_Face(f.face);
        if (library) FT_Done_FreeType(library);
    }

    FaceEntry* faceFor(const std::string& name) {
        if (!library) return nullptr;
        auto it = byName.find(name);
        if (it != byName.end()) return it->second;
        FaceEntry* entry = nullptr;
        if (const std::optional<FontFile> file = ResolveFont(name)) {
            auto key = std::make_pair(file->path, file->index);
            auto f = faces.find(key);
            if (f == faces.end()) {
                FaceEntry e;
                if (FT_New_Face(library, file->path.c_str(), file->index, &e.face) != 0) e.face = nullptr;
                if (e.face && !FT_IS_SCALABLE(e.face)) {
                    FT_Done_Face(e.face);
                    e.face = nullptr;
                }
                if (e.face) {
                    e.id = uint32_t(faces.size() + 1);
                    e.path = file->path;
                    e.index = file->index;
                    double asc = e.face->ascender, desc = -double(e.face->descender);
                    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(e.face, FT_SFNT_OS2));
                        os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
                        asc = os2->usWinAscent;
                        desc = os2->usWinDescent;
                    }
                    if (asc + desc <= 0) {
                        asc = e.face->units_per_EM * 0.8;
                        desc = e.face->units_per_EM * 0.2;
                    }
                    e.ascent = asc / (asc + desc);
                    e.descent = desc / (asc + desc);
                    e.emPerCell = double(e.face->units_per_EM) / (asc + desc);
                }
                f = faces.emplace(key, e).first;
            }
            if (f->second.face) entry = &f->second;
        }
        byName.emplace(name, entry);
        return entry;
    }

    // Sets size and rotation on the face when they differ from what it has.
    bool prepare(FaceEntry& f, double em, int angle) {
        if (f.sizeSet != em) {
            if (FT_Set_Char_Size(f.face, 0, FT_F26Dot6(std::lround(em * 64)), 72, 72) != 0) return false;
            f.sizeSet = em;
        }
        if (f.angleSet != angle) {
            const double t = angle * kPi / 1800.0;
            const FT_Fixed c = FT_Fixed(std::lround(std::cos(t) * 65536)), s = FT_Fixed(std::lround(std::sin(t) * 65536));
            FT_Matrix m{c, -s, s, c};  // counter-clockwise in FreeType's y-up plane
            FT_Set_Transform(f.face, angle ? &m : nullptr, nullptr);
            f.angleSet = angle;
        }
        return true;
    }

    static FT_Int32 loadFlags(int angle) {
        // Light hinting snaps only vertically, which keeps advances; a turned
        // string is drawn unhinted, as hinting assumes an upright grid.
        return FT_LOAD_NO_BITMAP | (angle ? FT_LOAD_NO_HINTING : FT_LOAD_TARGET_LIGHT);
    }

    // The cached glyph; with `picture` false only the advance is needed (large cells).
    const Glyph* glyph(FaceEntry& f, int32_t height, int angle, FT_UInt index, bool picture) {
        const GlyphKey key{f.id, height, picture ? angle : angle + 3600, index};
        auto it = glyphs.find(key);
        if (it != glyphs.end()) return &it->second;
        Glyph g;
        g.index = index;
        if (FT_Load_Glyph(f.face, index, loadFlags(angle)) != 0) {
            if (FT_Load_Glyph(f.face, 0, loadFlags(angle)) != 0) return nullptr;
            g.index = 0;
        }
        FT_GlyphSlot slot = f.face->glyph;
        g.advance = double(slot->linearHoriAdvance) / 65536.0;
        if (picture && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 &&
            slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            const FT_Bitmap& bm = slot->bitmap;
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.width = int(bm.width);
            g.height = int(bm.rows);
            g.coverage.resize(size_t(g.width) * g.height);
            for (int y = 0; y < g.height; ++y) {
                const uint8_t* src = bm.pitch >= 0 ? bm.buffer + size_t(y) * bm.pitch
                                                   : bm.buffer + size_t(g.height - 1 - y) * size_t(-bm.pitch);
                std::copy(src, src + g.width, g.coverage.begin() + ptrdiff_t(y) * g.width);
            }
        }
        cacheBytes += g.coverage.size() + sizeof(Glyph) + 32;
        return &glyphs.emplace(key, std::move(g)).first->second;
    }

    // Cell height and em size in pixels for a font height; false when nothing is drawn.
    static bool sizes(const FaceEntry& f, int32_t height, int& cell, double& em) {
        if (height == 0) return false;
        if (height > 0) {
            cell = height;
            em = height * f.emPerCell;
        } else {
            em = -double(height);
            cell = int(std::min<double>(std::lround(em / f.emPerCell), double(INT32_MAX)));
        }
        return cell > 0 && cell <= kMaxCellHeight && em > 0 && em <= kMaxCellHeight;
    }

    // Lays out the string: glyph indexes into `codes`, advances into `line`.
    double layout(FaceEntry& f, int32_t height, int angle, bool pictures, std::string_view text) {
        // Emptied only here, before the string's glyphs are looked up, so the
        // pointers collected in `line` stay valid while the string is drawn.
        if (cacheBytes > kMaxCacheBytes) {
            glyphs.clear();
            cacheBytes = 0;
        }
        codes = DecodeText(text);
        line.clear();
        double width = 0;
        for (char32_t c : codes) {
            const Glyph* g = glyph(f, height, angle, FT_Get_Char_Index(f.face, FT_ULong(c)), pictures);
            line.push_back(g);
            if (g) width += g->advance;
        }
        return width;
    }
};

namespace {

// The escapement brought into one turn: tenths of a degree, 0..3599.
int TurnAngle(int32_t escapement) {
    int angle = int(escapement % 3600);
    if (angle < 0) angle += 3600;
    return angle;
}

// Where the baseline of a string `width` pixels long starts, and the direction
// it runs in, for the alignment flags and the anchor.
struct Baseline {
    double ox = 0, oy = 0;  // device point of the first glyph's origin
    double c = 1, s = 0;    // cosine and sine of the angle
};

Baseline PlaceBaseline(const FaceEntry& f, int cell, int angle, unsigned align, DevicePoint anchor, double width) {
    double dx = 0, dy = 0;  // anchor to baseline start, unrotated, y downwards
    switch (align & TextAlign::HorizontalMask) {
        case TextAlign::Center: dx = -width / 2; break;
        case TextAlign::Right: dx = -width; break;
        default: break;
    }
    switch (align & TextAlign::VerticalMask) {
        case TextAlign::Baseline: break;
        case TextAlign::Bottom: dy = -cell * f.descent; break;
        default: dy = cell * f.ascent; break;  // top
    }
    Baseline b;
    const double t = angle * kPi / 1800.0;
    b.c = std::cos(t);
    b.s = std::sin(t);
    // Unrotated (u along the text, v downwards) to device: counter-clockwise on screen.
    b.ox = double(anchor.x) + dx * b.c + dy * b.s;
    b.oy = double(anchor.y) - dx * b.s + dy * b.c;
    return b;
}

}  // namespace

TextRasterizer::TextRasterizer() : impl_(std::make_unique<Impl>()) {}
TextRasterizer::~TextRasterizer() = default;

TextRasterizer& TextRasterizer::ForThisThread() {
    static thread_local TextRasterizer instance;
    return instance;
}

TextExtent TextRasterizer::measure(const LogFont& font, std::string_view text) {
    FaceEntry* f = impl_->faceFor(font.faceName);
    int cell = 0;
    double em = 0;
    if (!f || !Impl::sizes(*f, font.height, cell, em) || !impl_->prepare(*f, em, 0)) return {};
    TextExtent e;
    e.width = impl_->layout(*f, font.height, 0, cell <= kMaxCachedCellHeight, text);
    e.ascent = cell * f->ascent;
    e.descent = cell * f->descent;
    return e;
}

void TextRasterizer::draw(Bitmap& bitmap, const LogFont& font, Rgb color, unsigned align, DevicePoint anchor,
                          std::string_view text, int rowTop, int rowBottom) {
    if (text.empty() || bitmap.empty() || bitmap.format() != PixelFormat::Bgr24) return;
    Impl& im = *impl_;
    FaceEntry* f = im.faceFor(font.faceName);
    int cell = 0;
    double em = 0;
    if (!f || !Impl::sizes(*f, font.height, cell, em)) return;
    // The whole string turns by the escapement; the glyphs are drawn at the same angle.
    const int angle = TurnAngle(font.escapement);
    if (!im.prepare(*f, em, angle)) return;

    // A string whose anchor lies further off the bitmap than its glyphs could reach
    // cannot touch it. The reach is generous: no string is longer than its
    // characters times the largest advance, which stays within a few cells.
    const double reach = double(cell) * (double(text.size()) * 4.0 + 4.0);
    if (double(anchor.x) < -reach || double(anchor.y) < -reach || double(anchor.x) > bitmap.width() + reach ||
        double(anchor.y) > bitmap.height() + reach)
        return;

    const bool cached = cell <= kMaxCachedCellHeight;
    const double width = im.layout(*f, font.height, angle, cached, text);
    const Baseline base = PlaceBaseline(*f, cell, angle, align, anchor, width);
    const double ox = base.ox, oy = base.oy, c = base.c, s = base.s;

    const int bw = bitmap.width(), bh = bitmap.height();
    rowTop = std::max(rowTop, 0);
    rowBottom = std::min(rowBottom, bh);
    double pen = 0;
    for (size_t i = 0; i < im.line.size(); ++i) {
        const Glyph* g = im.line[i];
        if (!g) continue;
        const double gx = ox + pen * c, gy = oy - pen * s;
        pen += g->advance;
        if (cached) {
            const int64_t left = std::llround(gx) + g->left, top = std::llround(gy) - g->top;
            if (g->width == 0 || left >= bw || top >= bh || left + g->width <= 0 || top + g->height <= 0) continue;
            const int x0 = int(std::max<int64_t>(0, -left)), x1 = int(std::min<int64_t>(g->width, bw - left));
            const int y0 = int(std::max<int64_t>(0, rowTop - top));
            const int y1 = int(std::min<int64_t>(g->height, rowBottom - top));
            for (int y = y0; y < y1; ++y) {
                const uint8_t* cov = g->coverage.data() + size_t(y) * g->width;
                uint8_t* dst = bitmap.row(int(top + y)) + (left + x0) * 3;
                for (int x = x0; x < x1; ++x, dst += 3) Blend(dst, color, cov[x]);
            }
            continue;
        }
        // Large glyph: its outline, moved to the pen position, rendered straight
        // onto the bitmap within the bitmap's bounds.
        const double margin = 2.0 * cell + 2;
        if (gx < -margin || gy < -margin || gx > bw + margin || gy > bh + margin) continue;
        const FT_UInt index = FT_Get_Char_Index(f->face, FT_ULong(im.codes[i]));
        if (FT_Load_Glyph(f->face, index, Impl::loadFlags(angle)) != 0 ||
            f->face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            continue;
        FT_Outline* outline = &f->face->glyph->outline;
        FT_Outline_Translate(outline, FT_Pos(std::llround(gx * 64)), FT_Pos(std::llround(-gy * 64)));
        // The outline is clipped to the whole bitmap, whatever the band, so the
        // coverage of every pixel is that of an unbanded draw.
        SpanTarget target{&bitmap, color, rowTop, rowBottom};
        FT_Raster_Params params{};
        params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
        params.gray_spans = BlendSpans;
        params.user = &target;
        params.clip_box = FT_BBox{0, -bh, bw, 0};
        FT_Outline_Render(im.library, outline, &params);
    }
}

TextLayout TextRasterizer::layout(const LogFont& font, unsigned align, DevicePoint anchor, std::string_view text) {
    TextLayout out;
    if (text.empty()) return out;
    Impl& im = *impl_;
    FaceEntry* f = im.faceFor(font.faceName);
    int cell = 0;
    double em = 0;
    if (!f || !Impl::sizes(*f, font.height, cell, em)) return out;
    const int angle = TurnAngle(font.escapement);
    if (!im.prepare(*f, em, angle)) return out;
    // Advances only: they are the same with or without pictures, and a vector
    // surface needs no pictures.
    const double width = im.layout(*f, font.height, angle, false, text);
    const Baseline base = PlaceBaseline(*f, cell, angle, align, anchor, width);
    out.fontFile = f->path;
    out.faceIndex = f->index;
    out.pixelSize = em;
    out.cellHeight = cell;
    out.angle = angle;
    out.originX = base.ox;
    out.originY = base.oy;
    out.glyphs.reserve(im.line.size());
    double pen = 0;
    for (const Glyph* g : im.line) {
        if (!g) continue;
        out.glyphs.push_back(PlacedGlyph{g->index, base.ox + pen * base.c, base.oy - pen * base.s});
        pen += g->advance;
    }
    return out;
}

}  // namespace tovrin::render
