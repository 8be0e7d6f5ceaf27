// The alien base of the third world: riveted deck plates striped at their edges, wall panels, a
// dim back wall, and its furniture: consoles, pipes, force-field doors, beacons, glowing plasma
// and the sentry turrets that guard it.
#include <cmath>

#include "art.hpp"
#include "shapes.hpp"

namespace sg {

namespace {

constexpr int kT = 32;

// A plate with a bright top-left bevel, a dark bottom-right one and rivets at the corners.
void plate(Image& im, const Ramp& ramp, std::uint32_t seed) {
    for (int y = 0; y < kT; ++y)
        for (int x = 0; x < kT; ++x) {
            Rgba c = hash01(x / 2, y / 2, seed) < 0.08f ? ramp[1] : ramp[2];
            if (x == 0 || y == 0) c = ramp[3];
            if (x == kT - 1 || y == kT - 1) c = ramp[0];
            im.set(x, y, c);
        }
    for (int cy : {3, 28})
        for (int cx : {3, 28}) {
            im.set(cx, cy, pal::white[2]);
            im.set(cx + 1, cy + 1, ramp[0]);
        }
}

// side: -1 left end, 0 middle, 1 right end. The deck's walking edge is striped like a hazard.
Image deck(int side) {
    Image im(kT, kT);
    plate(im, pal::steel, 701);
    fillRect(im, 0, 0, kT, 6, pal::charcoal[1]);
    for (int x = 0; x < kT; ++x)
        for (int y = 1; y < 5; ++y)
            if (((x + y) / 4) % 2 == 0) im.set(x, y, pal::gold[2]);
    fillRect(im, 0, 0, kT, 1, pal::ink);
    fillRect(im, 0, 6, kT, 1, pal::ink);
    if (side != 0) {
        const int edge = side < 0 ? 0 : kT - 1;
        for (int y = 0; y < kT; ++y) im.set(edge, y, pal::ink);
    }
    return im;
}

Image wall() {
    Image im(kT, kT);
    plate(im, pal::charcoal, 711);
    for (int y = 10; y < 24; y += 4) fillRect(im, 9, y, 14, 2, pal::charcoal[0]);
    return im;
}

// The back wall does not collide: no outline and one step darker, so it reads as far away.
Image backWall() {
    Image im(kT, kT);
    plate(im, pal::night, 721);
    fillRect(im, 14, 0, 4, kT, pal::night[1]);
    for (int y = 4; y < kT; y += 8) im.set(15, y, pal::alien[3]);
    return im;
}

// The edge of a back wall standing against the sky: a capping rail with lamps along its top and a
// pillar down its open side (side -1 left, 1 right, 0 none), so the panels end in a finished edge
// rather than a cut one.
Image backWallEdge(bool top, int side) {
    Image im = backWall();
    if (top) {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < kT; ++x) im.set(x, y, kClear);
        fillRect(im, 0, 4, kT, 6, pal::night[3]);
        fillRect(im, 0, 4, kT, 1, pal::charcoal[3]);
        fillRect(im, 0, 9, kT, 2, pal::night[0]);
        for (int x = 2; x < kT; x += 8) im.set(x, 7, pal::night[1]);
        // A lamp post every half tile, so the rail repeats without a seam.
        for (const int x : {7, 23}) {
            fillRect(im, x, 1, 2, 3, pal::night[2]);
            fillRect(im, x, 0, 2, 1, pal::alien[3]);
        }
    }
    if (side != 0) {
        const int from = top ? 4 : 0;
        fillRect(im, 0, from, 5, kT - from, pal::night[3]);
        fillRect(im, 0, from, 1, kT - from, pal::charcoal[3]);
        fillRect(im, 5, top ? 11 : 0, 2, kT - (top ? 11 : 0), pal::night[0]);
        for (int y = 6; y < kT; y += 8) im.set(2, y, pal::night[1]);
        if (side > 0) im = flipX(im);
    }
    return im;
}

// A thin grate to stand on.
Image grate() {
    Image im(kT, kT);
    fillRect(im, 0, 0, kT, 10, pal::steel[1]);
    fillRect(im, 0, 0, kT, 2, pal::steel[3]);
    for (int x = 2; x < kT; x += 5) fillRect(im, x, 3, 2, 5, pal::ink);
    fillRect(im, 0, 10, kT, 1, pal::ink);
    return im;
}

Image console(int frame) {
    Image im(48, 40);
    fillPoly(im, {{4, 39}, {44, 39}, {44, 18}, {36, 8}, {12, 8}, {4, 18}}, pal::steel[1]);
    fillRect(im, 6, 20, 36, 17, pal::steel[2]);
    // The screen scrolls a trace; the keys blink in turn.
    fillRect(im, 14, 10, 20, 8, pal::night[0]);
    for (int x = 0; x < 20; ++x) {
        const int y = 14 + static_cast<int>(2.5f * std::sin((x + frame * 5) * 0.6f));
        im.set(14 + x, y, pal::robot[3]);
    }
    for (int k = 0; k < 5; ++k) {
        const Ramp& light = (k + frame) % 3 == 0 ? pal::red : pal::alien;
        fillRect(im, 9 + k * 7, 25, 4, 3, light[3]);
    }
    outline(im);
    glow(im, withAlpha(pal::robot[3], 60), 2);
    return im;
}

Image pipe(bool across) {
    Image im(across ? kT : 16, across ? 16 : kT);
    for (int i = 0; i < (across ? kT : 16); ++i)
        for (int j = 0; j < (across ? 16 : kT); ++j) {
            const int d = across ? j : i;  // across the pipe
            Rgba c = d < 3 || d > 12 ? pal::steel[0] : d < 6 ? pal::steel[3] : d < 10 ? pal::steel[2] : pal::steel[1];
            const int along = across ? i : j;
            if (along % 16 == 0 || along % 16 == 1) c = pal::alien[1];  // a flange every half tile
            im.set(i, j, c);
        }
    return im;
}

// A door of light between two emitters; `frame` runs the shimmer upwards.
Image forceField(int frame) {
    Image im(32, 96);
    for (int y = 0; y < 96; ++y)
        for (int x = 9; x < 23; ++x) {
            const float wave = std::sin((y + frame * 6) * 0.35f + x * 0.5f);
            const int alpha = 110 + static_cast<int>(70 * wave);
            im.set(x, y, withAlpha(wave > 0.6f ? pal::ice[3] : pal::alien[3], alpha));
        }
    for (int y : {0, 88}) {
        fillRect(im, 4, y, 24, 8, pal::steel[1]);
        fillRect(im, 6, y + 2, 20, 4, pal::alien[3]);
    }
    return im;
}

Image beacon(int frame) {
    Image im(20, 24);
    fillRect(im, 4, 16, 12, 8, pal::steel[1]);
    shadedEllipse(im, {10, 11}, 6, 7, frame == 0 ? pal::red : pal::pink);
    outline(im);
    if (frame == 0) glow(im, withAlpha(pal::red[3], 120), 3);
    return im;
}

// A strip of plasma that burns whoever steps in; it rises and falls in two frames.
Image plasma(int frame) {
    Image im(kT, 16);
    for (int x = 0; x < kT; ++x) {
        const int h = 6 + static_cast<int>(3 * std::sin(x * 0.7f + frame * 2.1f)) + (x % 7 == 3 ? 3 : 0);
        for (int y = 15; y > 15 - h; --y) im.set(x, y, y > 13 ? pal::purple[2] : y > 11 ? pal::pink[3] : pal::purple[3]);
    }
    fillRect(im, 0, 14, kT, 2, pal::steel[0]);
    glow(im, withAlpha(pal::pink[3], 110), 2);
    return im;
}

// A sentry turret on a stand: a dome with one red eye and a barrel pointing right.
Image sentry(int frame) {
    Image im(34, 32);
    fillPoly(im, {{8, 31}, {24, 31}, {20, 22}, {12, 22}}, pal::steel[1]);
    shadedEllipse(im, {16, 16}, 11, 9, pal::alien);
    fillRect(im, 24, 14, 9, 4, pal::steel[2]);
    fillCircle(im, {18, 14}, 3, frame == 0 ? pal::red[3] : pal::gold[3]);
    outline(im);
    glow(im, withAlpha(pal::red[3], 70), 2);
    return im;
}

}  // namespace

Atlas drawBase() {
    Atlas a("base");
    std::vector<std::string> order;
    auto put = [&](const std::string& name, Image img) {
        a.add(name, std::move(img), kCentre);
        order.push_back(name);
    };
    put("base_deck_l", deck(-1));
    put("base_deck", deck(0));
    put("base_deck_r", deck(1));
    put("base_wall", wall());
    put("base_back", backWall());
    put("base_grate", grate());
    put("base_back_top", backWallEdge(true, 0));
    put("base_back_l", backWallEdge(false, -1));
    put("base_back_r", backWallEdge(false, 1));
    put("base_back_top_l", backWallEdge(true, -1));
    put("base_back_top_r", backWallEdge(true, 1));
    a.setTileOrder(order);
    return a;
}

// The furniture is larger than a tile, so it packs apart from the tiles Tiled cuts in a grid.
Atlas drawBaseProps() {
    Atlas a("baseprops");
    a.addClip("Console", frames(2, console), kFeet, 3, true);
    a.add("pipe_across", pipe(true), kCentre);
    a.add("pipe_up", pipe(false), kCentre);
    a.addClip("ForceField", frames(4, forceField), kFeet, 8, true);
    a.addClip("Beacon", frames(2, beacon), kFeet, 2, true);
    a.addClip("Plasma", frames(2, plasma), kFeet, 6, true);
    a.addClip("Sentry", frames(2, sentry), kFeet, 2, true);
    return a;
}

}  // namespace sg
