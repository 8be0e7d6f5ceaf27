// The caves of the first world: dark rock with a mossy top, a ceiling that drips, a back wall that
// does not collide, and the decoration that grows down there.
#include <cmath>

#include "art.hpp"
#include "shapes.hpp"

namespace sg {

namespace {

constexpr int kT = 32;

struct Edges {
    bool top = false, left = false, right = false, bottom = false;
};

// Rock in strata: bands that wave with x, cracks between them, grit; every period divides the
// tile so the rock tiles without seams both ways.
void rockFill(Image& im, const Ramp& ramp, std::uint32_t seed) {
    for (int y = 0; y < kT; ++y)
        for (int x = 0; x < kT; ++x) {
            const float bend = 2.0f * std::sin(x * 2 * kPi / kT) + std::sin(x * 2 * kPi / 16 + 1.0f);
            const float band = (y + bend + kT) / 8.0f;
            const int layer = static_cast<int>(band) % 4;
            Rgba c = layer % 2 == 0 ? ramp[2] : ramp[1];
            if (band - std::floor(band) < 0.12f && hash01(x / 3, layer, seed) < 0.7f) c = ramp[0];
            const float grit = hash01(x, y, seed + 1);
            if (grit < 0.05f) c = ramp[0];
            else if (grit > 0.96f) c = ramp[3];
            im.set(x, y, c);
        }
}

Image rock(Edges e) {
    Image im(kT, kT);
    rockFill(im, pal::stone, 301);
    for (int i = 0; i < kT; ++i) {
        if (e.left) {
            im.set(0, i, pal::ink);
            im.set(1, i, pal::stone[3]);
        }
        if (e.right) {
            im.set(kT - 1, i, pal::ink);
            im.set(kT - 2, i, pal::stone[0]);
        }
    }
    if (e.top) {
        // A lip of moss, thicker in clumps.
        for (int x = 0; x < kT; ++x) {
            const int depth = 3 + static_cast<int>(hash01(x / 2, 0, 303) * 3.0f) + (x % 9 == 4 ? 3 : 0);
            im.set(x, 0, pal::ink);
            for (int y = 1; y <= depth; ++y) im.set(x, y, y == 1 ? pal::rot[3] : y >= depth ? pal::rot[0] : pal::rot[2]);
        }
    }
    if (e.bottom) {
        // A ragged underside with drips hanging from it.
        for (int x = 0; x < kT; ++x) {
            const int edge = kT - 9 + static_cast<int>(3.0f * hash01(x / 4, 0, 305));
            const bool drip = x % 11 == 5 || x % 11 == 6;
            const int end = drip ? kT - 1 : edge;
            for (int y = end + 1; y < kT; ++y) im.set(x, y, kClear);
            im.set(x, end, pal::ink);
            if (end > 0) im.set(x, end - 1, pal::stone[0]);
        }
    }
    return im;
}

// The wall behind the play area: the same rock, darker, with no outline so it reads as far away.
Image backWall() {
    Image im(kT, kT);
    rockFill(im, pal::charcoal, 311);
    shadeAll(im, -1);
    return im;
}

Image stalagmite() {
    Image im(20, 30);
    fillPoly(im, {{2, 29}, {18, 29}, {12, 6}, {10, 1}, {8, 8}}, pal::stone[2]);
    autoShade(im);
    for (int y = 10; y < 28; y += 5) line(im, {7, static_cast<float>(y)}, {13, static_cast<float>(y + 1)}, pal::stone[1]);
    outline(im);
    return im;
}

// Hangs from a ceiling: the pivot is its centre, the root at the top edge.
Image stalactite() {
    Image im(18, 32);
    fillPoly(im, {{1, 0}, {17, 0}, {11, 22}, {9, 31}, {7, 20}}, pal::stone[2]);
    autoShade(im);
    outline(im);
    return im;
}

Image crystals() {
    Image im(30, 26);
    Image c(30, 26);
    const float shards[3][4] = {{9, 24, 4, 14}, {16, 24, 5, 22}, {23, 24, 3, 12}};
    for (const auto& s : shards) {
        fillPoly(c, {{s[0] - s[2], s[1]}, {s[0] + s[2], s[1]}, {s[0] + s[2] * 0.6f, s[1] - s[3] * 0.8f},
                     {s[0], s[1] - s[3]}, {s[0] - s[2] * 0.6f, s[1] - s[3] * 0.8f}},
                 pal::ice[2]);
        line(c, {s[0], s[1] - 1}, {s[0], s[1] - s[3] + 2}, pal::ice[3]);
    }
    recolor(c, pal::ice, pal::purple);
    outline(c);
    glow(c, withAlpha(pal::purple[3], 110), 3);
    over(im, c);
    return im;
}

Image mushrooms() {
    Image im(28, 20);
    const float caps[2][3] = {{9, 10, 7}, {20, 13, 5}};
    for (const auto& m : caps) {
        fillRect(im, static_cast<int>(m[0]) - 1, static_cast<int>(m[1]), 3, 19 - static_cast<int>(m[1]), pal::bone[2]);
        shadedEllipse(im, {m[0], m[1]}, m[2], m[2] * 0.6f, pal::water);
        im.set(static_cast<int>(m[0]) - 2, static_cast<int>(m[1]) - 1, pal::white[3]);
    }
    outline(im);
    glow(im, withAlpha(pal::water[3], 90), 2);
    return im;
}

}  // namespace

Atlas drawCave() {
    Atlas a("cave");
    std::vector<std::string> order;
    auto put = [&](const std::string& name, Image img) {
        a.add(name, std::move(img), kCentre);
        order.push_back(name);
    };
    const char* rows[3] = {"_top", "", "_ceiling"};
    const char* cols[3] = {"_l", "", "_r"};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) put(std::string("cave") + (r == 1 ? "_rock" : rows[r]) + cols[c], rock({r == 0, c == 0, c == 2, r == 2}));
    put("cave_top_single", rock({true, true, true, false}));
    put("cave_back", backWall());
    a.setTileOrder(order);
    a.add("stalagmite", stalagmite(), kFeet);
    a.add("stalactite", stalactite(), kCentre);
    a.add("crystals", crystals(), kFeet);
    a.add("mushrooms", mushrooms(), kFeet);
    return a;
}

}  // namespace sg
