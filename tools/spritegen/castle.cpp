// The castle of the second world: stone-brick tiles for floors, walls and halls, dressing tiles
// (windows on the night sky, banners, chains) and animated props (wall torches, the great window).
#include <cmath>

#include "art.hpp"
#include "shapes.hpp"

namespace sg {

namespace {

constexpr int kT = 32;

// Castle bricks, a size larger than the world-1 wall so the two read apart.
Image brickBody(std::uint32_t seed) {
    Image im(kT, kT);
    blocks(im, 0, 0, kT, kT, 16, 8, pal::castle, seed);
    // A few chipped corners and cracks, always off the tile's edge so neighbours join cleanly.
    Rng rng(seed);
    for (int i = 0; i < 2; ++i) {
        const int x = static_cast<int>(rng.uniform(4, 26)), y = static_cast<int>(rng.uniform(4, 26));
        line(im, {static_cast<float>(x), static_cast<float>(y)}, {x + 3.0f, y + 2.0f}, pal::castle[0]);
    }
    return im;
}

// A capstone course on top of the bricks: the edge the Guy stands on must read at a glance.
void capstone(Image& im, bool left, bool right) {
    for (int x = 0; x < kT; ++x) {
        im.set(x, 0, pal::ink);
        im.set(x, 1, pal::stone[3]);
        for (int y = 2; y < 7; ++y) im.set(x, y, hash01(x, y, 7) < 0.1f ? pal::stone[1] : pal::stone[2]);
        im.set(x, 7, pal::stone[0]);
        im.set(x, 8, pal::ink);
        if ((x + 3) % 16 == 0)
            for (int y = 2; y < 7; ++y) im.set(x, y, pal::stone[0]);
    }
    for (int y = 0; y < 9; ++y) {
        if (left) {
            im.set(0, y, pal::ink);
            if (y > 0 && y < 8) im.set(1, y, pal::stone[3]);
        }
        if (right) {
            im.set(kT - 1, y, pal::ink);
            if (y > 0 && y < 8) im.set(kT - 2, y, pal::stone[0]);
        }
    }
    if (left) im.set(0, 0, kClear);
    if (right) im.set(kT - 1, 0, kClear);
}

void sideEdges(Image& im, bool left, bool right, bool bottom) {
    for (int i = 0; i < kT; ++i) {
        if (left && im.solid(0, i)) im.set(0, i, pal::ink);
        if (right && im.solid(kT - 1, i)) im.set(kT - 1, i, pal::ink);
        if (bottom) {
            im.set(i, kT - 1, pal::ink);
            im.set(i, kT - 2, pal::castle[0]);
            im.set(i, kT - 3, pal::castle[0]);
        }
    }
}

Image brickTile(bool top, bool left, bool right, bool bottom) {
    Image im = brickBody(11);
    if (top) capstone(im, left, right);
    sideEdges(im, left, right, bottom);
    return im;
}

Image battlement() {
    Image im = brickBody(13);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < kT; ++x)
            if ((x + 4) % 16 >= 9) im.set(x, y, kClear);
    // Each merlon wears its own capstone.
    for (int x = 0; x < kT; ++x)
        for (int y = 0; y < 13; ++y)
            if (im.solid(x, y)) {
                im.set(x, y, pal::ink);
                im.set(x, y + 1, pal::stone[3]);
                im.set(x, y + 2, pal::stone[2]);
                break;
            }
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < kT; ++x)
            if (im.solid(x, y) && (!im.solid(x - 1, y) || !im.solid(x + 1, y))) im.set(x, y, pal::ink);
    return im;
}

// The dark wall of a hall behind the play area: big ashlar blocks two steps down, no outline.
Image hall() {
    Image im(kT, kT);
    blocks(im, 0, 0, kT, kT, 32, 16, pal::castle, 17);
    shadeAll(im, -1);
    for (int y = 0; y < kT; ++y)
        for (int x = 0; x < kT; ++x)
            if (hash01(x, y, 18) < 0.05f) im.set(x, y, pal::night[1]);
    return im;
}

Image hallPillar() {
    Image im = hall();
    Image p(kT, kT);
    fillRect(p, 8, 0, 16, kT, pal::stone[1]);
    for (int y = 0; y < kT; ++y) {
        p.set(9, y, pal::stone[2]);
        p.set(10, y, pal::stone[2]);
        p.set(22, y, pal::stone[0]);
        if (y % 16 == 15)
            for (int x = 8; x < 24; ++x) p.set(x, y, pal::stone[0]);
    }
    for (int y = 0; y < kT; ++y) {
        p.set(7, y, pal::ink);
        p.set(24, y, pal::ink);
    }
    over(im, p);
    return im;
}

// The night sky seen through a window: two stacked tiles, the arch above and the sill below.
Image windowTile(bool upper) {
    Image im = hall();
    Image frame(kT, kT);
    Image glass(kT, kT);
    if (upper) {
        fillRect(frame, 4, 14, 24, 18, pal::stone[1]);
        fillEllipse(frame, {16, 15.5f}, 12, 12, pal::stone[1]);
        fillRect(glass, 8, 15, 16, 17, pal::night[1]);
        fillEllipse(glass, {16, 15.5f}, 8, 8, pal::night[1]);
    } else {
        fillRect(frame, 4, 0, 24, 27, pal::stone[1]);
        fillRect(frame, 2, 25, 28, 5, pal::stone[2]);
        fillRect(glass, 8, 0, 16, 24, pal::night[2]);
    }
    for (int y = 0; y < kT; ++y)
        for (int x = 0; x < kT; ++x) {
            if (!glass.solid(x, y)) continue;
            const float n = hash01(x, y + (upper ? 0 : kT), 23);
            if (n < 0.02f) glass.set(x, y, pal::white[3]);
            else if (n < 0.05f) glass.set(x, y, pal::night[3]);
            if (x == 16 || (!upper && y == 10)) glass.set(x, y, pal::ink);
        }
    autoShade(frame);
    outline(frame);
    over(im, frame);
    over(im, glass);
    return im;
}

// Links alternate face-on and edge-on so a column of chain tiles reads as one chain.
Image chainTile() {
    Image im(kT, kT);
    for (int k = 0; k < 4; ++k) {
        const float y = 4.0f + k * 8.0f;
        if (k % 2 == 0) ring(im, {16, y}, 3.5f, 1.5f, pal::steel[1]);
        else fillRect(im, 15, static_cast<int>(y) - 4, 2, 8, pal::steel[2]);
    }
    autoShade(im);
    outline(im);
    return im;
}

Image bannerTile(bool upper) {
    Image im(kT, kT);
    Image cloth(kT, kT);
    if (upper) {
        fillRect(cloth, 7, 4, 18, 28, pal::red[2]);
    } else {
        fillPoly(cloth, {{7, 0}, {25, 0}, {25, 28}, {16, 21}, {7, 28}}, pal::red[2]);
        // The house's mark: a gold guitar-pick shape.
        fillPoly(cloth, {{12, 4}, {20, 4}, {16, 13}}, pal::gold[2]);
    }
    for (int y = 0; y < kT; ++y)
        for (int x : {9, 23})
            if (cloth.get(x, y) == pal::red[2]) cloth.set(x, y, pal::gold[1]);
    autoShade(cloth);
    outline(cloth);
    over(im, cloth);
    if (upper) {
        Image rod(kT, kT);
        fillRect(rod, 3, 2, 26, 3, pal::gold[2]);
        fillCircle(rod, {3, 3.5f}, 2, pal::gold[3]);
        fillCircle(rod, {28, 3.5f}, 2, pal::gold[3]);
        outline(rod);
        over(im, rod);
    }
    return im;
}

// A lone stone ledge: a block standing free, bevelled on every side.
Image ledge() {
    Image im(kT, kT);
    fillRect(im, 0, 0, kT, kT, pal::stone[2]);
    for (int y = 0; y < kT; ++y)
        for (int x = 0; x < kT; ++x) {
            Rgba c = hash01(x / 2, y / 2, 29) < 0.15f ? pal::stone[1] : pal::stone[2];
            if (x < 2 || y < 2) c = pal::stone[3];
            if (x > kT - 3 || y > kT - 3) c = pal::stone[0];
            im.set(x, y, c);
        }
    line(im, {6, 20}, {11, 26}, pal::stone[0]);
    for (int i = 0; i < kT; ++i) {
        im.set(i, 0, pal::ink);
        im.set(i, kT - 1, pal::ink);
        im.set(0, i, pal::ink);
        im.set(kT - 1, i, pal::ink);
    }
    return im;
}

// A torch in an iron sconce fixed to the wall.
Image wallTorch(int i) {
    Image im(20, 40);
    Image iron(20, 40);
    fillRect(iron, 8, 26, 4, 12, pal::steel[1]);
    fillPoly(iron, {{4, 18}, {16, 18}, {13, 25}, {7, 25}}, pal::steel[1]);
    fillRect(iron, 6, 34, 8, 3, pal::steel[0]);
    autoShade(iron);
    outline(iron);
    Image light(20, 40);
    fillCircle(light, {10, 13}, 7, withAlpha(pal::fire[3], 70 + 20 * (i % 2)));
    over(im, light);
    over(im, iron);
    flame(im, {10, 19}, 10, 14.0f - static_cast<float>(i % 3), i * 2.1f);
    return im;
}

// A brazier hung on two chains from a ring, fire spilling through the spout under its bowl: what
// drops fire from a ceiling must read as a hazard hanging there, not as a torch with no wall.
Image fireDropper(int i) {
    constexpr int w = 40, h = 40;
    Image im(w, h);
    Image light(w, h);
    fillCircle(light, {20, 15}, 12, withAlpha(pal::fire[1], 45 + 15 * (i % 2)));
    over(im, light);
    flame(im, {20, 25}, 16, 18.0f - static_cast<float>(i % 3), i * 2.1f);
    // Thin chains, lit on one edge, with no outline of their own: outlined they read as a grille.
    Image chains(w, h);
    for (const float side : {-1.0f, 1.0f}) {
        const Vec2 top{20 + side * 2, 5}, rim{20 + side * 14, 23};
        line(chains, top, rim, pal::steel[2]);
        line(chains, top + Vec2{side, 0}, rim + Vec2{side, 0}, pal::steel[0]);
        for (int k = 1; k < 6; ++k) {
            const Vec2 at = lerp(top, rim, k / 6.0f);
            chains.set(static_cast<int>(at.x), static_cast<int>(at.y), pal::steel[3]);
        }
    }
    over(im, chains);
    Image iron(w, h);
    ring(iron, {20, 3}, 2.5f, 1.0f, pal::steel[2]);
    fillPoly(iron, {{3, 23}, {37, 23}, {31, 33}, {9, 33}}, pal::steel[1]);
    fillRect(iron, 3, 23, 34, 3, pal::steel[2]);
    for (const int x : {8, 20, 32}) iron.set(x, 24, pal::steel[3]);
    fillPoly(iron, {{15, 33}, {25, 33}, {23, 38}, {17, 38}}, pal::steel[0]);
    autoShade(iron);
    outline(iron);
    over(im, iron);
    // Embers glowing through the spout.
    fillRect(im, 19, 36, 2, 2, pal::fire[2 + i % 2]);
    return im;
}

// The great window of a throne room: a pointed arch on the moonlit night.
Image greatWindow() {
    constexpr int w = 64, h = 96;
    Image im(w, h);
    Image frame(w, h);
    fillRect(frame, 4, 30, 56, 62, pal::stone[1]);
    fillEllipse(frame, {32, 32}, 28, 28, pal::stone[1]);
    fillRect(frame, 0, 86, 64, 8, pal::stone[2]);
    autoShade(frame);
    outline(frame);
    over(im, frame);
    Image sky(w, h);
    fillRect(sky, 10, 32, 44, 52, pal::night[1]);
    fillEllipse(sky, {32, 33}, 22, 22, pal::night[1]);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!sky.solid(x, y)) continue;
            if (y > 40) sky.set(x, y, pal::night[2]);
            const float n = hash01(x, y, 31);
            if (n < 0.015f) sky.set(x, y, pal::white[3]);
        }
    fillCircle(sky, {41, 28}, 7, pal::bone[3]);
    fillCircle(sky, {39, 26}, 1.5f, pal::bone[2]);
    // Lead bars, drawn after the moon so it sits behind the glass.
    for (int y = 10; y < 84; ++y) sky.set(32, y, pal::ink);
    for (int x = 10; x < 54; ++x) {
        sky.set(x, 52, pal::ink);
        sky.set(x, 70, pal::ink);
    }
    clipTo(sky, frame);
    over(im, sky);
    return im;
}

}  // namespace

Atlas drawCastle() {
    Atlas a("castle");
    std::vector<std::string> order;
    auto put = [&](const std::string& name, Image img) {
        a.add(name, std::move(img), kCentre);
        order.push_back(name);
    };
    put("brick_top", brickTile(true, false, false, false));
    put("brick", brickTile(false, false, false, false));
    put("brick_top_l", brickTile(true, true, false, false));
    put("brick_top_r", brickTile(true, false, true, false));
    put("brick_l", brickTile(false, true, false, false));
    put("brick_r", brickTile(false, false, true, false));
    put("brick_bottom", brickTile(false, false, false, true));
    put("battlement", battlement());
    put("hall", hall());
    put("hall_pillar", hallPillar());
    put("window_top", windowTile(true));
    put("window_bottom", windowTile(false));
    put("chain", chainTile());
    put("banner_top", bannerTile(true));
    put("banner_bottom", bannerTile(false));
    put("ledge", ledge());
    a.setTileOrder(order);
    return a;
}

// Apart from the tiles, which must stay on the grid Tiled cuts their sheet into.
Atlas drawCastleProps() {
    Atlas a("castle_props");
    a.addClip("WallTorch", frames(3, wallTorch), kFeet, 8, true);
    // Hung from its ring, so the chain above it meets the ceiling.
    a.addClip("FireDropper", frames(3, fireDropper), {0.5f, 1.0f}, 12, true);
    a.add("great_window", greatWindow(), kFeet);
    return a;
}

}  // namespace sg
