// 256x144 parallax layers; every periodic term divides the width so the layers scroll without seams.
#include <cmath>

#include "art.hpp"
#include "shapes.hpp"

namespace sg {

namespace {

// 256 is a multiple of 4 and 16, so the dither pattern and the noise cells below fit the width a
// whole number of times.
constexpr int kW = 256, kH = 144;

// Ordered-dither threshold from 1/32 to 31/32, repeating every 4 pixels both ways. A fraction f
// picks the next colour in about f of the pixels.
float bayer(int x, int y) {
    static constexpr int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (m[y & 3][x & 3] + 0.5f) / 16.0f;
}

// Vertical gradient through the given colours, dithered between neighbouring bands.
void gradient(Image& im, const std::vector<Rgba>& bands, int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
        // The whole part picks the band and the rest is the share of the next one. With 3 bands
        // over 144 rows, row 36 gives t = 0.5, an even mix of bands 0 and 1.
        const float t = (y - y0) / static_cast<float>(y1 - y0) * (bands.size() - 1);
        const int i = static_cast<int>(t);
        for (int x = 0; x < im.width(); ++x) {
            const bool next = (t - i) > bayer(x, y) && i + 1 < static_cast<int>(bands.size());
            im.set(x, y, bands[static_cast<std::size_t>(next ? i + 1 : i)]);
        }
    }
}

// Height of a skyline at column x. k is the number of whole cycles per picture width and must stay
// an integer, or the two edges no longer meet. Multiplying the phase by k slides the whole outline
// without changing its shape: 0.3 moves it about 12 pixels. Larger results lie lower in the
// picture.
float wave(int x, float base, std::initializer_list<std::pair<int, float>> terms, float phase) {
    float h = base;
    for (auto [k, amp] : terms) h += amp * std::sin(2 * kPi * k * x / kW + phase * k);
    return h;
}

// Fills from the skyline down: one crest pixel of ramp[3], two of ramp[2], then ramp[1] with
// scattered 3-pixel blocks of ramp[2]. ramp[0] is not used, so callers may put anything there.
void ridge(Image& im, float base, std::initializer_list<std::pair<int, float>> terms, float phase, const Ramp& ramp) {
    for (int x = 0; x < kW; ++x) {
        const int top = static_cast<int>(wave(x, base, terms, phase));
        for (int y = std::max(0, top); y < kH; ++y) {
            Rgba c = y == top ? ramp[3] : (y < top + 3 ? ramp[2] : ramp[1]);
            if (y > top + 3 && hash01(x / 3, y / 3, 5) < 0.12f) c = ramp[2];
            im.set(x, y, c);
        }
    }
}

void stars(Image& im, int y1, std::uint32_t seed) {
    for (int y = 0; y < y1; ++y)
        for (int x = 0; x < kW; ++x) {
            // One hash decides both kinds, so the second threshold includes the first: bright
            // below 0.004, dim from there to 0.012.
            const float n = hash01(x, y, seed);
            if (n < 0.004f) im.set(x, y, pal::white[3]);
            else if (n < 0.012f) im.set(x, y, pal::night[3]);
        }
}

// Draws a shape at x and again one width over so it wraps across the seam.
template <class F>
void wrapped(F draw, float x) {
    // A shape cut by one edge is completed from the other: at x = 250 with half-width 9, the copy
    // at -6 fills columns 0 to 3. draw must give the same shape each time, so random values are
    // taken before the call.
    draw(x);
    draw(x - kW);
    draw(x + kW);
}

// Each world's picture comes in layers, farthest first, for parallax: the far one is opaque, the
// nearer ones transparent above their skyline. Laid over each other they make the whole picture.
Image hillsFar() {
    Image im(kW, kH);
    gradient(im, {pal::sky[1], pal::sky[2], pal::sky[3]}, 0, kH);
    // The sun has its own image so that glow works from the disc and not from the filled sky.
    Image sun(kW, kH);
    fillCircle(sun, {200, 30}, 12, pal::gold[3]);
    glow(sun, withAlpha(pal::white[3], 140), 4);
    over(im, sun);
    return im;
}

Image hillsMid() {
    Image im(kW, kH);
    // The farther ridge comes first, with its crest around row 88; the nearer one around row 104
    // then covers its foot.
    ridge(im, 88, {{2, 10}, {5, 4}}, 0.3f, {pal::water[0], pal::sky[0], pal::sky[0], pal::sky[1]});
    ridge(im, 104, {{3, 8}, {7, 3}}, 1.1f, pal::rot);
    return im;
}

Image hillsNear() {
    Image im(kW, kH);
    ridge(im, 120, {{4, 6}, {9, 2}}, 2.0f, pal::grass);
    return im;
}

// The order matters: the farthest layer comes first and later ones cover it.
Image layered(std::initializer_list<Image> layers) {
    Image im(kW, kH);
    for (const Image& layer : layers) over(im, layer);
    return im;
}

Image castleFar() {
    Image im(kW, kH);
    gradient(im, {pal::night[0], pal::night[1], pal::night[2], pal::purple[1]}, 0, kH);
    // Stars end at row 99, the highest the crest in castleMid can reach (110 - 8 - 3).
    stars(im, 100, 71);
    return im;
}

// The moon is a picture of its own: within the repeating sky a view wider than one picture showed two.
constexpr Vec2 kMoonAt{60, 36};

// Craters are placed relative to c, so the moon looks the same in the full picture and in its own
// small one. There, 48 pixels leave 6 around the radius of 18 for the glow.
Image moonAt(int w, int h, Vec2 c) {
    Image moon(w, h);
    fillCircle(moon, c, 18, pal::bone[3]);
    for (Vec2 d : {Vec2{-6, -6}, Vec2{6, 6}, Vec2{2, -8}}) fillCircle(moon, {c.x + d.x, c.y + d.y}, 3, pal::bone[2]);
    glow(moon, withAlpha(pal::bone[3], 90), 5);
    return moon;
}

Image castleMid() {
    Image im(kW, kH);
    ridge(im, 110, {{2, 8}, {5, 3}}, 0.7f, {pal::night[0], pal::castle[0], pal::castle[0], pal::castle[1]});
    // Castle silhouette on the hill, kept clear of the seam.
    const Rgba sil = pal::castle[0];
    fillRect(im, 140, 70, 70, 50, sil);
    // Towers reach down to row 121, the lowest the crest can lie (110 + 8 + 3), so no sky shows
    // beneath them. Roofs overhang by 2 pixels on both sides.
    for (int tx : {136, 172, 204}) {
        fillRect(im, tx, 52, 14, 70, sil);
        fillPoly(im, {{tx - 2.0f, 53}, {tx + 7.0f, 36}, {tx + 16.0f, 53}}, sil);
    }
    // Battlements: 5 pixels wide with gaps of 3, standing directly on the wall top at row 70.
    for (int x = 140; x < 210; x += 8) fillRect(im, x, 66, 5, 4, sil);
    for (Vec2 w : {Vec2{141, 64}, Vec2{178, 60}, Vec2{209, 66}, Vec2{160, 86}, Vec2{190, 90}})
        fillRect(im, static_cast<int>(w.x), static_cast<int>(w.y), 2, 4, pal::gold[2]);
    return im;
}

Image castleNear() {
    Image im(kW, kH);
    ridge(im, 128, {{3, 5}, {8, 2}}, 1.9f, {pal::ink, pal::night[0], pal::night[0], pal::night[1]});
    return im;
}

Image alienFar() {
    Image im(kW, kH);
    gradient(im, {pal::purple[0], pal::purple[1], pal::alien[1], pal::alien[2]}, 0, kH);
    stars(im, 90, 73);
    Image planets(kW, kH);
    sphere(planets, {180, 40}, 22, pal::pink);
    ring(planets, {180, 40}, 34, 31, withAlpha(pal::ice[3], 200));
    sphere(planets, {50, 24}, 8, pal::alien);
    over(im, planets);
    return im;
}

Image alienMid() {
    Image im(kW, kH);
    ridge(im, 112, {{3, 9}, {7, 4}}, 0.4f, {pal::purple[0], pal::alien[0], pal::alien[0], pal::alien[1]});
    // Mushroom-like spires, wrapped across the seam.
    for (int k = 0; k < 5; ++k) {
        // Spires stand at 20, 71, 122, 173 and 224; the next picture's first is at 276, so the
        // spacing stays nearly even across the seam. Odd ones sit 8 pixels lower.
        const float x = 20.0f + k * 51.0f;
        wrapped(
            [&](float px) {
                fillRect(im, static_cast<int>(px) - 2, 86 + k % 2 * 8, 4, 40, pal::alien[0]);
                fillEllipse(im, {px, 86.0f + k % 2 * 8}, 9, 4, pal::alien[0]);
                fillCircle(im, {px - 3, 85.0f + k % 2 * 8}, 1.2f, pal::robot[3]);
            },
            x);
    }
    return im;
}

Image alienNear() {
    Image im(kW, kH);
    ridge(im, 130, {{4, 4}, {11, 2}}, 2.3f, {pal::ink, pal::purple[0], pal::purple[0], pal::purple[1]});
    return im;
}

// Drawn and shaded on a strip three tiles wide, keeping the middle: shading a single tile would
// light and darken its cut edges, a line down every cloud that crosses the seam.
Image clouds() {
    Image strip(3 * kW, 72);
    Rng rng(81);
    for (int k = 0; k < 7; ++k) {
        // Centres lie between 256 and 490, inside the middle tile; the copies from wrapped fill
        // the outer two, so a cloud reaching past column 511 also appears at the left edge.
        const float x = kW + k * 37.0f + rng.uniform(0, 12);
        const float y = rng.uniform(20, 52);
        const float r = rng.uniform(8, 12);
        // Drawn once per cloud, outside the lambda, so its three copies get the same puffs.
        const std::uint32_t seed = rng.next();
        wrapped(
            [&](float px) {
                puff(strip, {px - r, y + 3}, r * 0.9f, pal::white, seed);
                puff(strip, {px + r, y + 3}, r * 0.9f, pal::white, seed + 1);
                puff(strip, {px, y}, r * 1.2f, pal::white, seed + 2);
            },
            x);
    }
    outline(strip, pal::sky[1]);
    return crop(strip, kW, 0, kW, 72);
}

Image caveFar() {
    Image im(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Cell size times cell count is 256 in both calls (16 x 16 and 4 x 64), which closes
            // the seam. Scaling y by 1.6 flattens the coarse shapes, and the weights add up to 1.
            const float n = valueNoise(x, y * 1.6f, 16, kW / 16, 91) * 0.7f + valueNoise(x, y, 4, kW / 4, 92) * 0.3f;
            Rgba c = n < 0.35f ? pal::suit[0] : n < 0.5f ? pal::suit[1] : n < 0.68f ? pal::suit[2] : pal::charcoal[1];
            // A narrow band around 0.5, where suit[1] meets suit[2], draws a thin contour line
            // between them.
            if (n > 0.49f && n < 0.51f) c = pal::suit[3];
            im.set(x, y, c);
        }
    return im;
}

// Stalactites and stalagmites with the glinting crystals between them.
Image caveNear() {
    Image im(kW, kH);
    for (int k = 0; k < 12; ++k) {
        // Twelve steps of 21.3 make 255.6, so the gap over the seam matches the others.
        // Stalagmites stand 10 pixels further along, at 0.6 of the length.
        const float x = k * 21.3f + 6;
        const float len = 10 + hash01(k, 0, 93) * 26;
        wrapped([&](float px) { fillPoly(im, {{px - 6, 0}, {px + 6, 0}, {px, len}}, pal::stone[1]); }, x);
        wrapped([&](float px) { fillPoly(im, {{px - 7, kH}, {px + 7, kH}, {px + 1, kH - len * 0.6f}}, pal::stone[1]); },
                x + 10);
    }
    for (int k = 0; k < 9; ++k) {
        // Rows 40 to 100 keep the crystals below the longest stalactite (36) and above the tallest
        // stalagmite, whose tip is near row 122.
        const Vec2 p{k * 28.4f + 14, 40 + hash01(k, 1, 94) * 60};
        // A separate image for each crystal keeps the glow off the rock already drawn.
        Image gem(kW, kH);
        fillPoly(gem, {{p.x, p.y - 3}, {p.x + 2, p.y}, {p.x, p.y + 3}, {p.x - 2, p.y}}, pal::alien[3]);
        glow(gem, withAlpha(pal::alien[2], 90), 2);
        over(im, gem);
    }
    return im;
}

}  // namespace

Atlas drawBackgrounds() {
    Atlas a("backgrounds");
    // Layers are rendered once and used twice, so the combined pictures and the parallax layers
    // share the same pixels.
    const Image hills[] = {hillsFar(), hillsMid(), hillsNear()};
    const Image castle[] = {castleFar(), castleMid(), castleNear()};
    const Image alien[] = {alienFar(), alienMid(), alienNear()};
    const Image cave[] = {caveFar(), caveNear()};
    a.add("sky_hills", layered({hills[0], hills[1], hills[2]}), kCentre);
    // The moon goes between sky and castle so that the towers can cover it. castle_far is stored
    // without it, and castle_moon supplies it separately.
    a.add("night_castle", layered({castle[0], moonAt(kW, kH, kMoonAt), castle[1], castle[2]}), kCentre);
    a.add("castle_moon", moonAt(48, 48, {24, 24}), kCentre);
    a.add("alien_sky", layered({alien[0], alien[1], alien[2]}), kCentre);
    a.add("clouds", clouds(), kCentre);
    a.add("cave_wall", layered({cave[0], cave[1]}), kCentre);
    // The same pictures as parallax layers, farthest first.
    const char* const depth[] = {"far", "mid", "near"};
    for (int i = 0; i < 3; ++i) {
        a.add(std::string("hills_") + depth[i], hills[i], kCentre);
        a.add(std::string("castle_") + depth[i], castle[i], kCentre);
        a.add(std::string("alien_") + depth[i], alien[i], kCentre);
    }
    // The cave has two layers and no "mid", so it stays out of the loop.
    a.add("cave_far", cave[0], kCentre);
    a.add("cave_near", cave[1], kCentre);
    return a;
}

}  // namespace sg
