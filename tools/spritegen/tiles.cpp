// 32x32 tilemap tiles; every texture uses lattice noise on tile coordinates so tiles repeat seamlessly.
#include <cmath>

#include "art.hpp"
#include "shapes.hpp"

namespace sg {

namespace {

// Many helpers below use literal positions that suit a 32 px tile, such as 26, 27 and 29, so this
// constant cannot be changed alone.
constexpr int kT = 32;

// Marks the sides of a ground tile that are exposed; all false means an interior tile. drawTiles()
// fills it by position, so the field order top, left, right, bottom must stay.
struct Edges {
    bool top = false, left = false, right = false, bottom = false;
};

// Inks only pixels that are already solid, so the cleared notches above the grass stay clear. The
// top flag is not handled here because ground() inks its own uneven grass line.
void inkEdges(Image& im, Edges e) {
    for (int i = 0; i < kT; ++i) {
        if (e.left && im.solid(0, i)) im.set(0, i, pal::ink);
        if (e.right && im.solid(kT - 1, i)) im.set(kT - 1, i, pal::ink);
        if (e.bottom && im.solid(i, kT - 1)) im.set(i, kT - 1, pal::ink);
    }
}

void speckle(Image& im, int y0, const Ramp& ramp, std::uint32_t seed) {
    for (int y = y0; y < kT; ++y)
        for (int x = 0; x < kT; ++x) {
            const float n = hash01(x, y, seed);
            // One hash per 4 x 4 cell selects the base tone and makes soft patches, while the
            // per-pixel hash n adds dark specks below 0.07 and light ones above 0.95. Using seed +
            // 1 keeps the two patterns apart.
            const float blob = hash01(x / 4, y / 4, seed + 1);
            Rgba c = blob < 0.3f ? ramp[1] : ramp[2];
            if (n < 0.07f) c = ramp[0];
            else if (n > 0.95f) c = ramp[3];
            im.set(x, y, c);
        }
}

Image ground(Edges e) {
    Image im(kT, kT);
    speckle(im, 0, pal::dirt, 5);
    // A few buried pebbles.
    Rng rng(9);
    for (int i = 0; i < 3; ++i) {
        // The fixed generator seed puts the pebbles in the same places on every ground variant.
        // The ranges keep a pebble of radius 2.2 between x = 2.8 and 29.2, so a tile seam never
        // cuts it.
        const Vec2 p{rng.uniform(5, 27), rng.uniform(12, 27)};
        fillEllipse(im, p, 2.2f, 1.5f, pal::stone[2]);
        im.set(static_cast<int>(p.x) - 1, static_cast<int>(p.y) - 1, pal::stone[3]);
        im.set(static_cast<int>(p.x) + 1, static_cast<int>(p.y) + 1, pal::stone[1]);
    }
    // Light on the left and dark on the right and bottom follow a light from the top left. The
    // outermost pixels are left for inkEdges(). The bottom is written last in each step.
    for (int i = 0; i < kT; ++i) {
        if (e.left) {
            im.set(1, i, pal::dirt[3]);
            im.set(2, i, pal::dirt[3]);
        }
        if (e.right) {
            im.set(kT - 2, i, pal::dirt[0]);
            im.set(kT - 3, i, pal::dirt[1]);
        }
        if (e.bottom) {
            im.set(i, kT - 2, pal::dirt[0]);
            im.set(i, kT - 3, pal::dirt[1]);
        }
    }
    if (e.top) {
        for (int x = 0; x < kT; ++x) {
            // Last row of the main grass colours in this column. For x = 10 and a hash of 0.5 it
            // is 6 + 1 + 2 = 9, because 10 % 7 is 3, and the dark fringe follows in row 10.
            const int hang = 6 + static_cast<int>(hash01(x, 0, 21) * 3.0f) + ((x % 7 == 3) ? 2 : 0);
            // About a third of the columns start one row higher. The rows above the start are
            // cleared, which gives the tile its jagged top.
            const bool blade = hash01(x, 1, 21) < 0.35f;
            const int top = blade ? 1 : 2;
            for (int y = 0; y < top; ++y) im.set(x, y, kClear);
            im.set(x, top, pal::ink);
            for (int y = top + 1; y <= hang; ++y) {
                // The first row under the ink is lightest, the last two are darker and the rest is
                // the middle tone. Only that middle tone can receive the random highlights on the
                // next line.
                Rgba c = y <= top + 1 ? pal::grass[3] : y >= hang - 1 ? pal::grass[1] : pal::grass[2];
                if (c == pal::grass[2] && hash01(x, y, 22) < 0.15f) c = pal::grass[3];
                im.set(x, y, c);
            }
            im.set(x, hang + 1, pal::grass[0]);
        }
        // The grass wraps around exposed side edges.
        for (int y = 0; y < 11; ++y) {
            // The solid() test keeps the cleared pixels above the grass from being filled again.
            if (e.left && im.solid(1, y)) im.set(1, y, pal::grass[2]);
            if (e.right && im.solid(kT - 2, y)) im.set(kT - 2, y, pal::grass[1]);
        }
    }
    // Runs last so that the outline covers the dirt, pebbles and grass in the border columns and
    // the bottom row.
    inkEdges(im, e);
    return im;
}

// Draws a raised block lit from the top left, with about a tenth of its face darkened as grain.
// The grain is hashed on canvas coordinates, so adjacent blocks with the same seed still differ.
void bevel(Image& im, int x, int y, int w, int h, const Ramp& ramp, std::uint32_t seed) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            Rgba c = hash01(x + i, y + j, seed) < 0.1f ? ramp[1] : ramp[2];
            if (i == 0 || j == 0) c = ramp[3];
            // Comes after the highlight on purpose: at the top right and bottom left corners,
            // where light and dark edges meet, the dark one wins.
            if (i == w - 1 || j == h - 1) c = ramp[0];
            else if (i == w - 2 || j == h - 2) c = ramp[1];
            im.set(x + i, y + j, c);
        }
}

Image stoneBlock(bool small) {
    Image im(kT, kT);
    if (small) {
        for (int by = 0; by < 2; ++by)
            for (int bx = 0; bx < 2; ++bx) bevel(im, bx * 16, by * 16, 16, 16, pal::stone, 31);
    } else {
        bevel(im, 0, 0, kT, kT, pal::stone, 32);
        line(im, {8, 4}, {12, 11}, pal::stone[0]);
        line(im, {12, 11}, {10, 16}, pal::stone[0]);
        line(im, {23, 21}, {27, 26}, pal::stone[1]);
    }
    return im;
}

Image masonry(const Ramp& ramp, int bw, int bh, std::uint32_t seed, bool mossy) {
    Image im(kT, kT);
    blocks(im, 0, 0, kT, kT, bw, bh, ramp, seed);
    // Two hashes work together: 6% of the 2 x 2 cells are chosen, then 60% of the pixels in them
    // are painted. The moss forms small broken clumps covering roughly 3.6% of the tile.
    if (mossy)
        for (int y = 0; y < kT; ++y)
            for (int x = 0; x < kT; ++x)
                if (hash01(x / 2, y / 2, seed + 3) < 0.06f && hash01(x, y, seed + 4) < 0.6f) im.set(x, y, pal::rot[1]);
    return im;
}

Image castleTop() {
    // Uses the same arguments as castle_wall, so the brick pattern is identical in both tiles. The
    // cut below clears x = 6 to 11 and 22 to 27, leaving merlons 10 px wide, one of which
    // continues across the tile seam.
    Image im = masonry(pal::castle, 16, 8, 41, true);
    // Battlements: two merlons per tile with gaps between them.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < kT; ++x)
            if ((x + 4) % 16 >= 10) im.set(x, y, kClear);
    // Walks down each column and inks only the first solid pixel. The limit of 9 rows includes row
    // 8, the floor of the gaps.
    for (int x = 0; x < kT; ++x)
        for (int y = 0; y < 9; ++y)
            if (im.solid(x, y) && (!im.solid(x, y - 1) || y == 0)) {
                im.set(x, y, pal::ink);
                break;
            }
    // Inks the vertical sides of the merlons. Inked pixels remain solid, so editing the image in
    // place does not make the outline spread.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < kT; ++x)
            if (im.solid(x, y) && (!im.solid(x - 1, y) || !im.solid(x + 1, y))) im.set(x, y, pal::ink);
    return im;
}

// All kinds share the bevelled plate with rivets. Kind 0 adds slots, 1 a top strip and 2 a light
// bar; any other value returns the bare plate.
Image metal(int kind) {
    Image im(kT, kT);
    bevel(im, 0, 0, kT, kT, pal::alien, 51);
    fillRect(im, 3, 3, 26, 26, pal::alien[1]);
    fillRect(im, 4, 4, 24, 24, pal::alien[2]);
    for (int cy : {2, 29})
        for (int cx : {2, 29}) {
            // Each rivet has a dark pixel diagonally below it. For the upper left one this falls
            // on (3, 3), inside the inset, so the insets must be filled first.
            im.set(cx, cy, pal::steel[3]);
            im.set(cx + 1, cy + 1, pal::steel[0]);
        }
    if (kind == 1) {
        fillRect(im, 0, 0, kT, 5, pal::steel[2]);
        fillRect(im, 0, 0, kT, 1, pal::ink);
        // The gold marks are 4 px wide with a period of 8, which divides 32, so the strip
        // continues evenly from tile to tile.
        for (int x = 0; x < kT; x += 8) fillRect(im, x + 2, 1, 4, 3, pal::gold[2]);
    }
    if (kind == 2) {
        fillRect(im, 4, 13, 24, 6, pal::alien[0]);
        for (int x = 5; x < 27; ++x) {
            im.set(x, 15, pal::robot[3]);
            im.set(x, 16, pal::robot[2]);
        }
    }
    if (kind == 0)
        for (int y = 8; y < 24; y += 4) fillRect(im, 8, y, 16, 2, pal::alien[0]);
    return im;
}

Image platform(int side) {
    Image im(kT, kT);
    Image p(kT, kT);
    // End pieces stay 2 px short on their outer side, and the middle piece spans the full width so
    // that decks join without a gap.
    const int x0 = side < 0 ? 2 : 0, x1 = side > 0 ? kT - 2 : kT;
    fillRect(p, x0, 1, x1 - x0, 9, pal::wood[2]);
    for (int x = x0; x < x1; ++x) {
        p.set(x, 2, pal::wood[3]);
        p.set(x, 9, pal::wood[1]);
        if ((x + 5) % 11 == 0) p.set(x, 5, pal::wood[1]);
    }
    // Beams under the deck; the bare underside reads as "jump through from below".
    const int beam = side < 0 ? 6 : side > 0 ? kT - 9 : 13;
    // The lower edge of the beam slants from row 13 on the left to row 16 on the right.
    fillPoly(p, {{beam + 0.0f, 10}, {beam + 3.0f, 10}, {beam + 3.0f, 16}, {beam + 0.0f, 13}}, pal::wood[1]);
    outline(p);
    over(im, p);
    for (int x : {x0 + 3, x1 - 4}) im.set(x, 5, pal::steel[2]);
    return im;
}

Image ice(bool top) {
    Image im(kT, kT);
    for (int y = 0; y < kT; ++y)
        for (int x = 0; x < kT; ++x) {
            // A step of 32 in x adds 32 and one in y adds 64, both zero modulo 32, so the streaks
            // run on into the neighbouring tiles in both directions.
            const int diag = (x + y * 2) % 32;
            Rgba c = pal::ice[2];
            if (diag < 2) c = pal::ice[3];
            else if (hash01(x / 3, y / 3, 61) < 0.2f) c = pal::ice[1];
            im.set(x, y, c);
        }
    if (top) {
        for (int x = 0; x < kT; ++x) {
            // Depth of the snow, between 2 and 6 rows. At x = 2 the sine term is 1.41, cut to 1,
            // so d is 5. The wave repeats every 16 px and therefore meets itself at the tile
            // edges.
            const int d = 4 + static_cast<int>(2.0f * std::sin(x * kPi / 8));
            im.set(x, 0, pal::ink);
            for (int y = 1; y < d; ++y) im.set(x, y, y == 1 ? pal::white[3] : pal::white[2]);
            im.set(x, d, pal::white[1]);
        }
    }
    return im;
}

// Draws four spikes, each 8 px apart and made of a light left half and a dark right half that meet
// at x + 4. The tips lie at baseY - height, which is row 2 for both callers.
void spikeRow(Image& im, int baseY, int height) {
    Image s(kT, kT);
    for (int k = 0; k < 4; ++k) {
        const float x = k * 8.0f;
        fillPoly(s, {{x + 1, static_cast<float>(baseY)}, {x + 4, static_cast<float>(baseY - height)}, {x + 4, static_cast<float>(baseY)}},
                 pal::steel[3]);
        fillPoly(s, {{x + 4, static_cast<float>(baseY)}, {x + 4, static_cast<float>(baseY - height)}, {x + 7, static_cast<float>(baseY)}},
                 pal::steel[1]);
    }
    outline(s);
    over(im, s);
}

Image spikesFloor() {
    Image im(kT, 16);
    Image base(kT, 16);
    fillRect(base, 0, 12, kT, 4, pal::steel[1]);
    fillRect(base, 0, 12, kT, 1, pal::steel[2]);
    spikeRow(im, 13, 11);
    // The plate is merged after the spikes so that it hides their feet, which reach down to row
    // 13.
    over(im, base);
    outline(im);
    return crop(im, 0, 0, kT, 16);
}

Image spikesTile() {
    Image im(kT, kT);
    bevel(im, 0, 18, kT, 14, pal::stone, 71);
    spikeRow(im, 18, 16);
    return im;
}

Image liquid(bool surface, const Ramp& ramp, int alpha, std::uint32_t seed) {
    Image im(kT, kT);
    for (int y = 0; y < kT; ++y)
        for (int x = 0; x < kT; ++x) {
            // Periods divide the tile width so horizontal scrolling never shows a seam.
            const float wave = 4.0f + 1.6f * std::sin(x * 2 * kPi / 16) + 0.8f * std::sin(x * 2 * kPi / 32 + 1.0f);
            // The wave stays between 1.6 and 6.4, so the surface lies in rows 2 to 6. Body tiles
            // use -1, which no row equals, so they are filled completely and have no crest.
            const int top = surface ? static_cast<int>(std::lround(wave)) : -1;
            if (y < top) continue;
            Rgba c = ramp[2];
            if (y == top) c = ramp[3];
            else if (y <= top + 2) c = ramp[2];
            else if ((y + static_cast<int>(2 * std::sin((x + y) * 2 * kPi / 32))) % 9 == 0 && hash01(x / 4, y, seed) < 0.6f)
                c = ramp[3];
            else if (y > 20 || !surface) c = (hash01(x / 3, y / 3, seed) < 0.5f) ? ramp[1] : ramp[2];
            // The crest is more opaque than the rest: water goes from 190 to 250. The limit
            // matters for lava, where 255 + 60 would overflow the channel.
            im.set(x, y, withAlpha(c, y == top ? std::min(255, alpha + 60) : alpha));
        }
    return im;
}

Image lava(bool surface) {
    Image im = liquid(surface, pal::fire, 255, 81);
    Rng rng(83);
    for (int i = 0; i < 3; ++i) {
        // Bubbles in a surface tile start at y = 12, below the lowest possible crest in row 6. The
        // x range keeps the 2.2 px rings within the tile.
        const Vec2 p{rng.uniform(4, 28), rng.uniform(surface ? 12 : 4, 28)};
        ring(im, p, 2.2f, 1.0f, pal::fire[3]);
    }
    // Recolours about half of the darker fire pixels. The match is on the plain ramp colour, which
    // fits the full alpha passed to liquid() above.
    for (int y = 0; y < kT; ++y)
        for (int x = 0; x < kT; ++x)
            if (im.solid(x, y) && im.get(x, y) == pal::fire[1] && hash01(x, y, 84) < 0.5f) im.set(x, y, pal::red[1]);
    return im;
}

}  // namespace

// Every tile goes through put(), which adds the image and notes its name, so the atlas and the
// tile order cannot drift apart. A put() inserted in the middle moves all later names in that
// order.
Atlas drawTiles() {
    Atlas a("tiles");
    std::vector<std::string> order;
    auto put = [&](const std::string& name, Image img, Pivot pivot = kCentre) {
        a.add(name, std::move(img), pivot);
        order.push_back(name);
    };
    const char* rows[3] = {"top", "", "bottom"};
    const char* cols[3] = {"_l", "", "_r"};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            std::string name = "ground";
            // Row and column build the name: r = 0, c = 0 gives ground_top_l, r = 1, c = 0 gives
            // ground_l, the centre is ground_mid and r = 2, c = 1 is ground_bottom.
            name += r == 1 ? (c == 1 ? "_mid" : "") : std::string("_") + rows[r];
            name += cols[c];
            put(name, ground({r == 0, c == 0, c == 2, r == 2}));
        }
    put("ground_top_single", ground({true, true, true, false}));
    put("stone_block", stoneBlock(false));
    put("stone_small", stoneBlock(true));
    put("brick_wall", masonry(pal::brick, 16, 8, 33, false));
    put("castle_wall", masonry(pal::castle, 16, 8, 41, true));
    put("castle_top", castleTop());
    {
        // Same brick size and seed as castle_wall but without moss, so the joints line up with it
        // while the whole tile is darker.
        Image dark = masonry(pal::castle, 16, 8, 41, false);
        shadeAll(dark, -1);
        put("castle_dark", dark);
    }
    put("metal_panel", metal(0));
    put("metal_top", metal(1));
    put("metal_light", metal(2));
    put("platform_l", platform(-1));
    put("platform_mid", platform(0));
    put("platform_r", platform(1));
    put("ice_top", ice(true));
    put("ice_mid", ice(false));
    // This image is only 16 px high and is the one tile here that uses kFeet instead of the
    // default pivot.
    put("spikes_floor", spikesFloor(), kFeet);
    put("spikes", spikesTile());
    // Surface and body share ramp, alpha and seed, so the two water tiles match in colour and
    // texture.
    put("water_surface", liquid(true, pal::water, 190, 91));
    put("water_body", liquid(false, pal::water, 190, 91));
    put("lava_surface", lava(true));
    put("lava_body", lava(false));
    a.setTileOrder(order);
    return a;
}

}  // namespace sg
