/*
 * Rasterises shapes into an Image and runs whole-image passes over the result, such as shading,
 * outlining, glow and compositing. Ellipses, rings, capsules and polygons each hand a bounding box
 * and an inside test to one shared pixel loop, which blends the colour wherever a pixel centre
 * passes. Passes that compare neighbouring pixels read a snapshot taken on entry, so changed
 * pixels can't feed back into the scan. The noise functions depend only on their arguments, while
 * Rng advances its state with each draw.
 */
#include "draw.hpp"

#include <algorithm>
#include <cmath>

namespace sg {

Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }

Vec2 rotate(Vec2 v, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Vec2 polar(float angle, float length) { return {std::cos(angle) * length, std::sin(angle) * length}; }

namespace {

template <class Inside>
void cover(Image& im, float x0, float y0, float x1, float y1, Rgba c, Inside inside) {
    // Widens the box by a pixel and clips it to the image: x0 = 2.3 starts at column 1, x1 = 5.2
    // ends at 7. A shape wholly outside leaves an empty range, so callers needn't clip.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int ix1 = std::min(im.width() - 1, static_cast<int>(std::ceil(x1)) + 1);
    const int iy1 = std::min(im.height() - 1, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x)
            if (inside(Vec2{x + 0.5f, y + 0.5f})) im.blend(x, y, c);
}

}  // namespace

void fillRect(Image& im, int x, int y, int w, int h, Rgba c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) im.blend(i, j, c);
}

void fillEllipse(Image& im, Vec2 centre, float rx, float ry, Rgba c, float angle) {
    const float r = std::max(rx, ry);
    cover(im, centre.x - r, centre.y - r, centre.x + r, centre.y + r, c, [&](Vec2 p) {
        // Turning the point back by the angle puts it in the ellipse's own axes, where rx and ry
        // apply directly.
        const Vec2 l = rotate(p - centre, -angle);
        return (l.x * l.x) / (rx * rx) + (l.y * l.y) / (ry * ry) <= 1.0f;
    });
}

void fillCircle(Image& im, Vec2 centre, float r, Rgba c) { fillEllipse(im, centre, r, r, c); }

void ring(Image& im, Vec2 centre, float outer, float inner, Rgba c) {
    cover(im, centre.x - outer, centre.y - outer, centre.x + outer, centre.y + outer, c, [&](Vec2 p) {
        const float d = std::hypot(p.x - centre.x, p.y - centre.y);
        return d <= outer && d > inner;
    });
}

void capsule(Image& im, Vec2 a, Vec2 b, float ra, float rb, Rgba c) {
    const float r = std::max(ra, rb);
    const Vec2 ab = b - a;
    // The floor keeps the division below defined when a equals b; t is then 0 and the shape is a
    // disc of radius ra.
    const float len2 = std::max(1e-6f, ab.x * ab.x + ab.y * ab.y);
    cover(im, std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r, c,
          [&](Vec2 p) {
              const Vec2 ap = p - a;
              // Position of the nearest point along the stroke; clamping it makes the ends round.
              // With a = (0, 0), b = (10, 0), ra = 2 and rb = 1, the point (5, 1.2) gives t = 0.5
              // and radius 1.5, so it is covered.
              const float t = std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f);
              const Vec2 q = a + ab * t;
              const float rr = ra + (rb - ra) * t;
              return std::hypot(p.x - q.x, p.y - q.y) <= rr;
          });
}

void fillPoly(Image& im, const std::vector<Vec2>& pts, Rgba c) {
    // Inverted start values give an empty list an empty pixel range, so the inside test, where
    // pts.size() - 1 would wrap, never runs.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (Vec2 p : pts) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    cover(im, x0, y0, x1, y1, c, [&](Vec2 p) {
        bool in = false;
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Vec2 a = pts[i], b = pts[j];
            // Even-odd test: each edge crossed to the right of the point flips the result. The
            // one-sided comparison counts a shared vertex once and skips horizontal edges, so b.y
            // - a.y is never zero in the division.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
        }
        return in;
    });
}

void line(Image& im, Vec2 a, Vec2 b, Rgba c) {
    int x0 = static_cast<int>(std::floor(a.x)), y0 = static_cast<int>(std::floor(a.y));
    const int x1 = static_cast<int>(std::floor(b.x)), y1 = static_cast<int>(std::floor(b.y));
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        im.blend(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        // Both tests use the error saved in e2, so one pass can step diagonally. From (0, 0) to
        // (2, 1) this plots (0, 0), (1, 1), (2, 1).
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

void autoShade(Image& im) {
    const Image src = im;
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x) {
            if (!src.solid(x, y)) continue;
            const bool lit = !src.solid(x, y - 1) || !src.solid(x - 1, y);
            const bool dark = !src.solid(x, y + 1) || !src.solid(x + 1, y);
            // Pixels that are both lit and dark, such as those of a one-pixel-wide stroke, keep
            // their colour.
            if (lit != dark) im.set(x, y, shadeStep(src.get(x, y), lit ? 1 : -1));
        }
}

void outline(Image& im, Rgba ink) {
    const Image src = im;
    auto firm = [&](int x, int y) { return src.get(x, y).a == 255; };
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x)
            if (src.get(x, y).a < 255 && (firm(x - 1, y) || firm(x + 1, y) || firm(x, y - 1) || firm(x, y + 1)))
                im.set(x, y, ink);
}

void glow(Image& im, Rgba c, int radius) {
    const Image src = im;
    Image halo(im.width(), im.height());
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x) {
            if (src.solid(x, y)) continue;
            float best = 1e9f;
            for (int j = -radius; j <= radius; ++j)
                for (int i = -radius; i <= radius; ++i)
                    if (src.get(x + i, y + j).a == 255) best = std::min(best, std::hypot(float(i), float(j)));
            // Dividing by radius + 1 leaves some alpha at the rim: with radius 3 and alpha 200,
            // distance 1 gives 150 and distance 3 gives 50. The test also cuts the square search
            // window down to a circle.
            if (best <= radius) halo.set(x, y, withAlpha(c, static_cast<int>(c.a * (1.0f - best / (radius + 1.0f)))));
        }
    over(halo, src);
    im = halo;
}

void over(Image& dst, const Image& src, int dx, int dy) {
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) dst.blend(x + dx, y + dy, src.get(x, y));
}

void clipTo(Image& layer, const Image& mask) {
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x)
            if (!mask.solid(x, y)) layer.set(x, y, kClear);
}

void fade(Image& im, float alphaScale) {
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x) {
            const Rgba c = im.get(x, y);
            im.set(x, y, withAlpha(c, static_cast<int>(std::lround(c.a * alphaScale))));
        }
}

void recolor(Image& im, const Ramp& from, const Ramp& to) {
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x) {
            const Rgba c = im.get(x, y);
            // Compares against the colour read before any change, so a pixel is never mapped
            // twice, even if a target colour also occurs in from. If from repeats a colour, the
            // last entry wins.
            for (std::size_t i = 0; i < from.size(); ++i)
                if (withAlpha(c, 255) == from[i] && c.a > 0) im.set(x, y, withAlpha(to[i], c.a));
        }
}

Image flipX(const Image& im) {
    Image out(im.width(), im.height());
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x) out.set(im.width() - 1 - x, y, im.get(x, y));
    return out;
}

Image crop(const Image& im, int x, int y, int w, int h) {
    Image out(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) out.set(i, j, im.get(x + i, y + j));
    return out;
}

Image rotateAbout(const Image& im, float angle, Vec2 centre) {
    Image out(im.width(), im.height());
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x) {
            // Looks up a source pixel for each destination pixel, so the turned image has no
            // holes. A quarter turn about (8, 8) fills pixel (10, 8) from (8, 5).
            const Vec2 s = centre + rotate(Vec2{x + 0.5f, y + 0.5f} - centre, -angle);
            out.set(x, y, im.get(static_cast<int>(std::floor(s.x)), static_cast<int>(std::floor(s.y))));
        }
    return out;
}

float hash01(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^ static_cast<std::uint32_t>(y) * 0xd8163841u ^
                      seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Keeps 24 bits, as many as a float holds exactly, so dividing by 2^24 can't round up to 1.
    return static_cast<float>(h >> 8) / 16777216.0f;
}

float valueNoise(float x, float y, float cell, int periodCells, std::uint32_t seed) {
    const float fx = x / cell, fy = y / cell;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const float tx = fx - ix, ty = fy - iy;
    // The second modulo handles negative columns: with a period of 8, -1 becomes 7. Only i wraps,
    // and periodCells must be positive.
    auto at = [&](int i, int j) { return hash01(((i % periodCells) + periodCells) % periodCells, j, seed); };
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
    const float bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
    return top + (bottom - top) * sy;
}

std::uint32_t Rng::next() {
    // splitmix64: tiny, well mixed and identical on every platform.
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

float Rng::uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(next() >> 8) / 16777216.0f; }

}  // namespace sg

namespace sg {

void shadeAll(Image& im, int steps) {
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x)
            if (im.solid(x, y)) im.set(x, y, shadeStep(im.get(x, y), steps));
}

void stamp(Image& canvas, Image part, bool shade) {
    // Shading has to come before the outline; afterwards the ink would be the outer edge and the
    // shape's own rim would no longer be lit. The part is a copy, so the caller's layer stays
    // unchanged.
    if (shade) autoShade(part);
    outline(part);
    over(canvas, part);
}

}  // namespace sg
