/*
 * Draws shaded solids, fire, explosions, smoke, masonry and props out of simple fills. The flame,
 * puff and prop routines build their shape in a blank layer as large as the target and finish it
 * there before merging, so outlining or shading does not touch what the target already holds.
 * shadedEllipse and blocks write directly into the target, and blast returns a new image. Random
 * variation comes only from the seed argument, so equal arguments give equal pixels.
 */
#include "shapes.hpp"

#include <algorithm>
#include <cmath>

namespace sg {

// Treats each pixel as a point on a rounded solid lit from the upper left and turns its brightness
// into one of four ramp bands. The centre scores 0.70, which is band 2; a light of 0.25 lifts it
// to 0.95, band 3. Both radii must be nonzero because they are divisors.
void shadedEllipse(Image& im, Vec2 c, float rx, float ry, const Ramp& ramp, float light) {
    const float lx = -0.45f, ly = -0.55f, lz = 0.70f;
    for (int y = static_cast<int>(c.y - ry - 1); y <= static_cast<int>(c.y + ry + 1); ++y)
        for (int x = static_cast<int>(c.x - rx - 1); x <= static_cast<int>(c.x + rx + 1); ++x) {
            const float nx = (x + 0.5f - c.x) / rx, ny = (y + 0.5f - c.y) / ry;
            const float d2 = nx * nx + ny * ny;
            // Rejects the corners of the bounding box and also keeps the square root below from
            // getting a negative argument.
            if (d2 > 1.0f) continue;
            const float i = nx * lx + ny * ly + std::sqrt(1.0f - d2) * lz + light;
            const int band = i < 0.15f ? 0 : i < 0.55f ? 1 : i < 0.9f ? 2 : 3;
            im.set(x, y, ramp[static_cast<std::size_t>(band)]);
        }
}

void sphere(Image& im, Vec2 c, float r, const Ramp& ramp) { shadedEllipse(im, c, r, r, ramp); }

// Alternates outer and inner vertices, starting with an outer one at angle. Five points give ten
// vertices 36 degrees apart; zero points give an empty list.
std::vector<Vec2> starPoints(Vec2 c, int points, float outer, float inner, float angle) {
    std::vector<Vec2> pts;
    for (int i = 0; i < points * 2; ++i) {
        const float a = angle + kPi * i / points;
        pts.push_back(c + polar(a, (i % 2) ? inner : outer));
    }
    return pts;
}

// Stacks three tongues, each shorter and narrower than the last, from the outer colour to the
// core. Raising phase by a full turn brings back the same shape, so frames can loop.
void flame(Image& im, Vec2 base, float width, float height, float phase) {
    Image l(im.width(), im.height());
    const float bands[3] = {1.0f, 0.68f, 0.38f};
    const Rgba cols[3] = {pal::fire[1], pal::fire[2], pal::fire[3]};
    for (int b = 0; b < 3; ++b) {
        const float h = height * (1.0f - 0.18f * b);
        for (int y = 0; y < static_cast<int>(h); ++y) {
            const float t = (y + 0.5f) / h;  // 0 at the base, 1 at the tip
            const float profile = std::sin(std::min(1.0f, (1.0f - t) * 1.4f) * kPi * 0.5f) * std::sqrt(std::max(0.0f, 1.0f - t));
            const float half = width * 0.5f * bands[b] * profile;
            // Multiplied by t, so the sideways swing fades to nothing at the base and the flame
            // stays rooted.
            const float sway = std::sin(phase + t * 4.0f) * t * width * 0.28f;
            const float cx = base.x + sway;
            const int py = static_cast<int>(std::floor(base.y - 1 - y));
            for (int x = static_cast<int>(std::floor(cx - half)); x <= static_cast<int>(std::floor(cx + half)); ++x)
                if (x + 0.5f >= cx - half && x + 0.5f <= cx + half + 0.5f) l.set(x, py, cols[b]);
        }
    }
    outline(l, pal::fire[0]);
    over(im, l);
}

// One frame of an explosion, with t running from 0 to 1; a negative t would break the square
// roots. The random draws do not depend on t, so frames with the same seed share one blob layout
// that spreads and cools.
Image blast(int size, float t, std::uint32_t seed, const Ramp& hot, bool smoky) {
    Image im(size, size);
    const float R = size * 0.5f - 1.5f;
    const Vec2 c{size * 0.5f, size * 0.5f};
    Rng rng(seed);
    struct Blob {
        Vec2 p;
        float r;
    };
    std::vector<Blob> blobs;
    const int n = 9;
    // Nine blobs 40 degrees apart with some jitter. Adding or reordering rng calls here changes
    // every blast for a given seed.
    for (int i = 0; i < n; ++i) {
        const float a = 2 * kPi * i / n + rng.uniform(-0.3f, 0.3f);
        const float d = R * (0.15f + 0.45f * std::sqrt(t)) * rng.uniform(0.6f, 1.0f);
        const float r = R * (0.25f + 0.35f * std::sqrt(t)) * rng.uniform(0.7f, 1.0f) * (1.0f - 0.55f * t * t);
        blobs.push_back({c + polar(a, d), r});
    }
    blobs.push_back({c, R * (0.35f + 0.3f * std::sqrt(t)) * (1.0f - t * t)});
    const float cool = t * 1.25f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Vec2 p{x + 0.5f, y + 0.5f};
            float heat = -1;
            // Heat is 1 at a blob's centre and 0 at its rim; the hottest blob wins, which merges
            // them into one mass.
            for (const Blob& b : blobs) heat = std::max(heat, 1.0f - std::hypot(p.x - b.p.x, p.y - b.p.y) / b.r);
            if (heat <= 0) continue;
            // Late blobs erode into holes so the blast dissolves.
            if (t > 0.6f && hash01(x, y, seed) < (t - 0.6f) * 2.2f * (1.0f - heat)) continue;
            // At t 0.8 cool is 1.0, so a blob centre gets 0.35 and hot[1], while heat 0.5 gets
            // -0.15 and becomes stone[1] if smoky or hot[0] if not.
            const float temp = heat + 0.35f - cool;
            Rgba col;
            if (temp > 0.75f) col = hot[3];
            else if (temp > 0.5f) col = hot[2];
            else if (temp > 0.28f) col = hot[1];
            else if (temp > 0.1f || !smoky) col = hot[0];
            else col = heat > 0.5f ? pal::stone[2] : pal::stone[1];
            im.set(x, y, col);
        }
    outline(im);
    return im;
}

// Four circles around a central one that fills the gap between them. They can reach 1.15 times r
// from c, so leave room beyond r.
void puff(Image& im, Vec2 c, float r, const Ramp& ramp, std::uint32_t seed) {
    Rng rng(seed);
    Image l(im.width(), im.height());
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = c + polar(rng.uniform(0, 2 * kPi), r * 0.45f);
        fillCircle(l, p, r * rng.uniform(0.5f, 0.7f), ramp[2]);
    }
    fillCircle(l, c, r * 0.6f, ramp[2]);
    autoShade(l);
    over(im, l);
}

// Lays brickwork inside a w by h area, cutting blocks at its edges. Both bw and bh must be
// positive or the loops never advance.
void blocks(Image& im, int x, int y, int w, int h, int bw, int bh, const Ramp& ramp, std::uint32_t seed) {
    for (int row = 0; row * bh < h; ++row) {
        const int off = (row % 2) ? bw / 2 : 0;
        for (int bx = -off; bx < w; bx += bw) {
            const int x0 = std::max(bx, 0), x1 = std::min(bx + bw, w);
            const int y0 = row * bh, y1 = std::min(y0 + bh, h);
            // The offset of 100 makes up for the negative bx of the half block that starts each
            // odd row.
            const float n = hash01(bx + 100, row, seed);
            const Rgba base = n < 0.25f ? ramp[1] : ramp[2];
            for (int j = y0; j < y1; ++j)
                for (int i = x0; i < x1; ++i) {
                    Rgba c = base;
                    // The right joint is tested against the block's full width, not the cut edge,
                    // so a block trimmed by the border shows no false joint there.
                    if (j == y1 - 1 || i == bx + bw - 1) c = ramp[0];
                    else if (j == y0 || i == bx) c = ramp[3];
                    else if (hash01(x + i, y + j, seed) < 0.08f) c = ramp[1];
                    im.set(x + i, y + j, c);
                }
        }
    }
}

}  // namespace sg

namespace sg {

void crate(Image& im, int x, int y, int size) {
    Image l(im.width(), im.height());
    fillRect(l, x, y, size, size, pal::wood[2]);
    // The frame is at least 2 pixels thick, so a crate under 4 pixels is all frame and the modulo
    // by size / 4 below is never reached with zero.
    const int b = std::max(2, size / 8);
    for (int i = 0; i < size; ++i)
        for (int t = 0; t < b; ++t) {
            // Diagonal brace from bottom-left to top-right.
            l.set(x + i, y + size - 1 - i + t - b / 2, pal::wood[1]);
        }
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            const bool frame = i < b || j < b || i >= size - b || j >= size - b;
            if (frame) l.set(x + i, y + j, (i < b || j < b) ? pal::wood[3] : pal::wood[1]);
            else if (j % (size / 4) == 0 && l.get(x + i, y + j) == pal::wood[2]) l.set(x + i, y + j, pal::wood[1]);
        }
    for (int cx : {x + b / 2, x + size - 1 - b / 2})
        for (int cy : {y + b / 2, y + size - 1 - b / 2}) l.set(cx, cy, pal::steel[2]);
    outline(l);
    over(im, l);
}

void barrel(Image& im, int x, int y, int w, int h) {
    Image l(im.width(), im.height());
    const Vec2 c{x + w * 0.5f, y + h * 0.5f};
    shadedEllipse(l, c, w * 0.5f - 1, h * 0.5f, pal::wood);
    // Clears the top and bottom two rows of the ellipse, which gives the barrel its flat ends.
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (l.solid(i, j) && ((j - y) < 2 || (j - y) >= h - 2)) l.set(i, j, kClear);
    for (float band : {0.22f, 0.78f})
        for (int i = x; i < x + w; ++i) {
            const int j = static_cast<int>(y + h * band);
            if (l.solid(i, j)) l.set(i, j, i < c.x ? pal::steel[3] : pal::steel[1]);
            if (l.solid(i, j + 1)) l.set(i, j + 1, pal::steel[0]);
        }
    for (int i = x + 2; i < x + w - 2; i += 4)
        for (int j = y + 3; j < y + h - 3; ++j)
            if (l.get(i, j) == pal::wood[2]) l.set(i, j, pal::wood[1]);
    outline(l);
    over(im, l);
}

// The disc hides the inner part of the toothed shape. The three marks turn with angle, so the spin
// can be seen on the disc too.
void sawBlade(Image& im, Vec2 c, float r, int teeth, float angle) {
    Image l(im.width(), im.height());
    fillPoly(l, starPoints(c, teeth, r, r * 0.8f, angle), pal::steel[2]);
    sphere(l, c, r * 0.72f, pal::steel);
    ring(l, c, r * 0.5f, r * 0.4f, pal::steel[1]);
    fillCircle(l, c, r * 0.18f, pal::suit[1]);
    for (int k = 0; k < 3; ++k)
        line(l, c + polar(angle + k * 2 * kPi / 3, r * 0.22f), c + polar(angle + k * 2 * kPi / 3, r * 0.38f), pal::steel[3]);
    outline(l);
    over(im, l);
}

// Spike bases start at 0.8 r, under the ball, and tips reach 1.55 r, so the image needs that much
// room. The spikes are shaded before the ball is drawn, which leaves the ball's own bands
// untouched.
void spikedBall(Image& im, Vec2 c, float r, int spikes, const Ramp& ramp, float angle) {
    Image l(im.width(), im.height());
    for (int k = 0; k < spikes; ++k) {
        const float a = angle + 2 * kPi * k / spikes;
        fillPoly(l, {c + polar(a - 0.35f, r * 0.8f), c + polar(a, r * 1.55f), c + polar(a + 0.35f, r * 0.8f)}, pal::steel[2]);
    }
    autoShade(l);
    sphere(l, c, r, ramp);
    outline(l);
    over(im, l);
}

}  // namespace sg
