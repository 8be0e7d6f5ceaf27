// Level furniture: checkpoints, portals, platforms, traps and decoration.
#include <cmath>

#include "art.hpp"
#include "shapes.hpp"

namespace sg {

namespace {

// A small guitar amp on legs with a lamp on top; the lamp and the sign turn green when reached.
Image checkpoint(bool lit) {
    // Body, lamp and sign are separate layers, outlined one by one before they are combined, so
    // each keeps its own dark edge where it overlaps the one behind.
    Image im(32, 44);
    Image body(32, 44);
    fillRect(body, 4, 18, 24, 22, pal::suit[2]);
    fillRect(body, 6, 40, 3, 3, pal::suit[1]);
    fillRect(body, 23, 40, 3, 3, pal::suit[1]);
    fillRect(body, 14, 10, 4, 8, pal::steel[1]);
    // The cabinet is shaded before the grille, the gold strip and the knobs go on, which keeps
    // those small details in flat, exact colours.
    autoShade(body);
    fillRect(body, 6, 24, 20, 14, pal::charcoal[1]);
    for (int y = 25; y < 38; y += 2)
        for (int x = 7; x < 26; x += 2) body.set(x, y, pal::charcoal[0]);
    fillRect(body, 6, 20, 20, 2, pal::gold[2]);
    for (int k = 0; k < 4; ++k) body.set(8 + k * 4, 20, pal::ink);
    outline(body);
    over(im, body);
    Image lamp(32, 44);
    shadedEllipse(lamp, {16, 8}, 5, 5, lit ? pal::robot : pal::stone);
    outline(lamp);
    // Added after the outline so the halo lies around the dark edge rather than being outlined
    // itself.
    if (lit) glow(lamp, withAlpha(pal::robot[3], 140), 3);
    over(im, lamp);
    if (lit) {
        // Tick mark sign on the grille.
        Image sign(32, 44);
        // The corners run along the short arm, through the inner corner at 15, 31, up the long arm
        // to 22, 24 and 25, 27, and back to the bottom tip at 15, 36.
        const std::vector<Vec2> tick = {{9, 31}, {12, 28}, {15, 31}, {22, 24}, {25, 27}, {15, 36}};
        fillPoly(sign, tick, pal::robot[2]);
        autoShade(sign);
        outline(sign);
        over(im, sign);
    }
    return im;
}

// Computes each pixel from its position in an ellipse; i, from 0 to 5, turns the swirl.
Image portal(int i) {
    Image im(32, 64);
    const Vec2 c{16, 33};
    // Six frames cover one full turn of the sine, so frame 5 leads back into frame 0 without a
    // jump. The 6 must match the frame count given in drawProps.
    const float phase = i * 2 * kPi / 6;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x) {
            // Rescales the ellipse to a unit circle, measured at pixel centres: r is 0 in the
            // middle and 1 on the rim, 14.5 px to the side or 30 px up.
            const float u = (x + 0.5f - c.x) / 14.5f, v = (y + 0.5f - c.y) / 30.0f;
            const float r = std::sqrt(u * u + v * v);
            if (r > 1) continue;
            // Three times the angle makes three arms, and being a whole multiple it joins up where
            // atan2 jumps from half a turn to minus half a turn. The 9 * r term winds the arms
            // into a spiral.
            const float swirl = std::sin(3 * std::atan2(v, u) + 9 * r - phase);
            // Later tests override earlier ones. A pixel with swirl 0.9 and r 0.2 goes from purple
            // to pink and ends white, as part of the core; beyond r 0.88 the rim colour wins over
            // the pattern.
            Rgba col = pal::purple[swirl > 0.3f ? 2 : 1];
            if (swirl > 0.8f) col = pal::pink[3];
            if (r < 0.3f) col = swirl > 0 ? pal::white[3] : pal::pink[3];
            if (r > 0.88f) col = pal::purple[3];
            im.set(x, y, col);
        }
    outline(im, pal::purple[0]);
    glow(im, withAlpha(pal::purple[3], 110), 1);
    return im;
}

// Draws one of three platforms of width w: kind 0 moves, kind 1 falls, and any other value gives
// the energy bar. The shaded bar is common to them, and the markings come after it so they aren't
// shaded.
Image platformBar(int w, const Ramp& ramp, int kind) {
    Image im(w, 16);
    Image l(w, 16);
    fillRect(l, 0, 1, w, 14, ramp[2]);
    autoShade(l);
    if (kind == 0) {
        // Moving: hazard stripes and rivets.
        for (int x = 2; x < w - 2; ++x)
            for (int y = 10; y < 13; ++y) l.set(x, y, ((x + y) / 3) % 2 ? pal::gold[2] : pal::suit[1]);
        // Rivets sit 12 px apart from x 4, which gives eight of them on the 96 px platform.
        for (int x = 4; x < w; x += 12) l.set(x, 5, pal::steel[3]);
    } else if (kind == 1) {
        // Falling: cracked planks.
        Rng rng(7);
        // The generator has a fixed seed, so the cracks come out the same on every run. Each crack
        // has three pieces that drop 4 px while wandering sideways, from y 2 to y 14, the bottom
        // row of the bar.
        for (int k = 0; k < 4; ++k) {
            Vec2 p{rng.uniform(4, w - 4.0f), 2};
            for (int s = 0; s < 3; ++s) {
                const Vec2 q = p + Vec2{rng.uniform(-3, 3), 4};
                line(l, p, q, ramp[0]);
                p = q;
            }
        }
        // Joints at 16 px steps split the 64 px platform into four planks.
        for (int x = 16; x < w; x += 16) fillRect(l, x, 2, 1, 12, ramp[0]);
    } else {
        // Intermittent: energy core with a bright seam, split in cells, held between two emitters.
        fillRect(l, 2, 6, w - 4, 4, pal::ice[3]);
        for (int x = 3; x < w - 3; x += 5) l.set(x, 7, pal::white[3]);
        for (int x = 16; x < w - 8; x += 16) fillRect(l, x, 2, 1, 12, ramp[1]);
        // The emitters are painted last, over the ends of the seam, so the beam seems to come out
        // of them. They fill the first and last five columns at the bar's full height of 16.
        for (int x0 : {0, w - 5}) {
            fillRect(l, x0, 0, 5, 16, pal::steel[1]);
            fillRect(l, x0 + 1, 1, 3, 1, pal::steel[3]);
            fillRect(l, x0 + 1, 14, 3, 1, pal::steel[0]);
            l.set(x0 + 2, 8, pal::ice[3]);
        }
    }
    outline(l);
    over(im, l);
    // Only the energy bar shines, and the glow comes after the outline so it surrounds the
    // finished shape.
    if (kind == 2) glow(im, withAlpha(pal::ice[3], 120), 1);
    return im;
}

// A steel block with warning stripes, corner bolts and a recessed plate, all laid over the shaded
// body, above a row of spikes that hangs below it.
Image crusher() {
    Image im(64, 64);
    Image l(64, 64);
    fillRect(l, 2, 0, 60, 50, pal::steel[1]);
    autoShade(l);
    // x - y is negative on the left, where the remainder is -1, which still counts as true. At x
    // 2, y 40 the result is -38 / 4 = -9, remainder -1, so the pixel is gold.
    for (int x = 2; x < 62; ++x)
        for (int y = 40; y < 46; ++y) l.set(x, y, ((x - y) / 4) % 2 ? pal::gold[2] : pal::suit[1]);
    for (int cx : {8, 56})
        for (int cy : {6, 34}) sphere(l, {static_cast<float>(cx), static_cast<float>(cy)}, 2.5f, pal::steel);
    fillRect(l, 18, 12, 28, 16, pal::steel[0]);
    fillRect(l, 20, 14, 24, 12, pal::steel[2]);
    // Seven spikes of 8 px fill x 4 to 60 without gaps. Each is painted whole in the light tone
    // and then again on its right half in a darker one, which gives it an edge.
    for (int k = 0; k < 7; ++k) {
        const float x = 4 + k * 8.0f;
        fillPoly(l, {{x, 50}, {x + 8, 50}, {x + 4, 62}}, pal::steel[3]);
        fillPoly(l, {{x + 4, 50}, {x + 8, 50}, {x + 4, 62}}, pal::steel[2]);
    }
    outline(l);
    over(im, l);
    return im;
}

// Two links a unit, drawn Tiled up from a crusher (feet pivot: it grows up from what it holds). Shaded on a strip three repeats tall, keeping
// the middle, so the repeats meet without a lit or dark line.
Image chain() {
    constexpr int kW = 12, kH = 32;
    Image strip(kW, 3 * kH);
    const float cx = kW / 2.0f;
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < kW; ++x) {
            // py starts again at 0 after 32 rows, so the strip holds the same pattern three times.
            const float px = x + 0.5f - cx, py = std::fmod(y + 0.5f, float(kH));
            // The open link is the area between two ellipses around row 8, where a value of 1 or
            // less means inside: 5 by 7.5 px outside, 2 by 4.5 px for the hole.
            const float ring = (px / 5) * (px / 5) + ((py - 8) / 7.5f) * ((py - 8) / 7.5f);
            const float hole = (px / 2) * (px / 2) + ((py - 8) / 4.5f) * ((py - 8) / 4.5f);
            // The edge-on link is centred on row 24. Its copy from the repeat above is at -8, and
            // without it the two pixels at the top of a tile would be missing and the chain would
            // break at the seam.
            const float bar = std::min(std::fabs(py - 24), std::fabs(py + 8));
            if (ring <= 1 && hole > 1) strip.set(x, y, pal::steel[2]);
            else if (std::fabs(px) <= 1.6f && bar <= 9) strip.set(x, y, pal::steel[1]);
        }
    autoShade(strip);
    outline(strip);
    return crop(strip, 0, kH, kW, kH);
}

// shot 0 is at rest, 1 is firing and 2 is the moment after.
Image launcher(int shot) {
    Image im(44, 32);
    Image l(44, 32);
    fillRect(l, 4, 20, 22, 12, pal::steel[1]);
    // The barrel, muzzle and bands slide back 3 px on firing and are still 1 px back afterwards,
    // while the base and the wheel stay put.
    const float recoil = shot == 1 ? 3.0f : shot == 2 ? 1.0f : 0.0f;
    capsule(l, {10 - recoil, 14}, {32 - recoil, 14}, 5, 5, pal::rot[1]);
    fillRect(l, static_cast<int>(32 - recoil), 8, 4, 12, pal::rot[0]);
    fillCircle(l, {15, 22}, 4, pal::steel[2]);
    autoShade(l);
    for (int x = 12; x < 30; x += 6) fillRect(l, static_cast<int>(x - recoil), 10, 2, 8, pal::rot[0]);
    outline(l);
    // The flash gets its own fire-coloured outline and is merged after the launcher was outlined,
    // so no ink line forms around it.
    if (shot == 1) {
        Image flash(44, 32);
        fillPoly(flash, starPoints({38, 14}, 5, 6, 2.5f, 0), pal::fire[3]);
        outline(flash, pal::fire[1]);
        over(l, flash);
    }
    if (shot == 2) puff(l, {39, 13}, 4, pal::white, 5);
    over(im, l);
    return im;
}

Image tremblingBlock() {
    Image im(32, 32);
    fillRect(im, 0, 0, 32, 32, pal::khaki[2]);
    autoShade(im);
    // Three cracks, at x 7, 16 and 25, each of two strokes that meet at the same point. They
    // follow the shading so they stay dark.
    for (int k = 0; k < 3; ++k) {
        const float x = 7 + k * 9.0f;
        line(im, {x, 4}, {x + 2, 10}, pal::khaki[0]);
        line(im, {x + 2, 10}, {x - 1, 16}, pal::khaki[0]);
    }
    for (int x = 3; x < 29; ++x) im.set(x, 24, pal::khaki[1]);
    fillRect(im, 12, 19, 8, 3, pal::red[2]);
    outline(im);
    return crop(im, 0, 0, 32, 32);
}

Image trophy() {
    Image im(24, 28);
    Image l(24, 28);
    fillEllipse(l, {12, 8}, 8, 7, pal::gold[2]);
    fillRect(l, 4, 1, 16, 6, pal::gold[2]);
    // The handles are centred on x 4 and x 20, exactly the left and right edges of the cup, so
    // half of each ring merges into the gold.
    ring(l, {4, 9}, 4, 2, pal::gold[2]);
    ring(l, {20, 9}, 4, 2, pal::gold[2]);
    fillRect(l, 10, 15, 4, 6, pal::gold[1]);
    fillRect(l, 6, 21, 12, 5, pal::wood[1]);
    autoShade(l);
    fillPoly(l, starPoints({12, 8}, 5, 3.5f, 1.5f, -kPi / 2), pal::gold[3]);
    outline(l);
    over(im, l);
    return im;
}

Image starMarker() {
    Image im(26, 26);
    Image l(26, 26);
    fillPoly(l, starPoints({13, 14}, 5, 11, 5, -kPi / 2), pal::gold[2]);
    autoShade(l);
    // The eyes are added after shading, so the gradient of the star doesn't touch them.
    fillRect(l, 10, 11, 2, 3, pal::ink);
    fillRect(l, 15, 11, 2, 3, pal::ink);
    outline(l);
    over(im, l);
    glow(im, withAlpha(pal::gold[3], 110), 1);
    return im;
}

// The stand is finished and outlined before the face covers its top.
Image target() {
    Image im(32, 44);
    Image stand(32, 44);
    fillRect(stand, 14, 26, 4, 16, pal::wood[2]);
    fillPoly(stand, {{8, 43}, {14, 36}, {18, 36}, {24, 43}}, pal::wood[1]);
    autoShade(stand);
    outline(stand);
    over(im, stand);
    Image face(32, 44);
    const Rgba rings[4] = {pal::red[2], pal::white[2], pal::red[2], pal::gold[3]};
    // Drawn from large to small, with radii 13, 9.8, 6.6 and 3.4, because each disc covers the
    // middle of the one before and leaves only a ring of it.
    for (int k = 0; k < 4; ++k) fillCircle(face, {16, 15}, 13.0f - k * 3.2f, rings[k]);
    autoShade(face);
    outline(face);
    over(im, face);
    return im;
}

// Three clumps share one canvas and are outlined once at the end, so no dark line separates them.
// The red dots go on top of the leaves.
Image bush() {
    Image im(36, 22);
    puff(im, {11, 14}, 9, pal::grass, 13);
    puff(im, {25, 14}, 9, pal::grass, 14);
    puff(im, {18, 10}, 9, pal::grass, 15);
    for (Vec2 p : {Vec2{12, 10}, Vec2{22, 8}, Vec2{26, 14}}) im.set(static_cast<int>(p.x), static_cast<int>(p.y), pal::red[2]);
    outline(im);
    return im;
}

Image rock() {
    Image im(26, 16);
    // The base lies on row 15, the last of the canvas, so the rock touches the ground at its feet
    // pivot.
    fillPoly(im, {{2, 15}, {4, 7}, {10, 2}, {18, 3}, {24, 9}, {25, 15}}, pal::stone[2]);
    autoShade(im);
    line(im, {10, 6}, {13, 10}, pal::stone[1]);
    outline(im);
    return im;
}

Image tree() {
    Image im(64, 84);
    Image trunk(64, 84);
    fillPoly(trunk, {{26, 83}, {29, 40}, {35, 40}, {39, 83}}, pal::wood[2]);
    capsule(trunk, {32, 55}, {44, 44}, 2, 1.5f, pal::wood[2]);
    autoShade(trunk);
    // Short bark strokes every 6 px between the branch and the roots, added after shading so they
    // stay one tone.
    for (int y = 48; y < 82; y += 6) line(trunk, {31, static_cast<float>(y)}, {32, y + 3.0f}, pal::wood[1]);
    outline(trunk);
    over(im, trunk);
    // The crown has its own layer: its three clumps get one common outline, and it covers the top
    // of the trunk and part of the branch.
    Image crown(64, 84);
    puff(crown, {32, 26}, 22, pal::grass, 17);
    puff(crown, {20, 36}, 12, pal::grass, 18);
    puff(crown, {44, 36}, 12, pal::grass, 19);
    outline(crown);
    over(im, crown);
    return im;
}

Image torch(int i) {
    Image im(16, 34);
    Image l(16, 34);
    fillPoly(l, {{6, 33}, {7, 18}, {9, 18}, {10, 33}}, pal::wood[2]);
    fillPoly(l, {{3, 14}, {13, 14}, {11, 20}, {5, 20}}, pal::steel[2]);
    autoShade(l);
    outline(l);
    over(im, l);
    // Drawn straight onto the finished torch, so it gets no ink outline. The flame is 13, 11 and
    // 13 px tall over the three frames, and the phase moves by 2.1, about a third of a turn, so
    // the loop closes almost evenly.
    flame(im, {8, 15}, 9, 13 - (i == 1 ? 2 : 0), i * 2.1f);
    return im;
}

// A wooden notice on a post: the tutorial's signs.
Image signpost() {
    Image im(36, 40);
    Image post(36, 40);
    fillRect(post, 16, 18, 4, 21, pal::wood[1]);
    autoShade(post);
    outline(post);
    over(im, post);
    Image board(36, 40);
    fillRect(board, 2, 3, 32, 17, pal::wood[2]);
    // The plank joints at rows 9 and 14 are set before autoShade and so take part in the shading,
    // unlike the writing and nails that follow.
    for (int x = 3; x < 33; ++x) {
        board.set(x, 9, pal::wood[1]);
        board.set(x, 14, pal::wood[1]);
    }
    autoShade(board);
    // Scribbled lines of writing and two nails.
    for (int row : {6, 11, 16})
        for (int x = 6; x < 30; ++x)
            if (hash01(x / 3, row, 12) < 0.7f) board.set(x, row, pal::wood[0]);
    board.set(4, 5, pal::steel[3]);
    board.set(31, 5, pal::steel[3]);
    outline(board);
    over(im, board);
    // Scattered grass hides where the post meets the ground. The choice depends only on x and
    // fixed numbers, so the tufts are the same in every build.
    for (int x = 10; x < 26; ++x)
        if (hash01(x, 0, 13) < 0.5f) im.set(x, 38, pal::grass[2]);
    return im;
}

Image tombstone() {
    Image im(22, 28);
    // A block and an ellipse over its upper part merge into one round-topped slab, which is why
    // they are shaded together; the cross is cut in afterwards.
    fillRect(im, 2, 9, 18, 18, pal::stone[2]);
    fillEllipse(im, {11, 10}, 9, 8, pal::stone[2]);
    autoShade(im);
    fillRect(im, 10, 6, 2, 12, pal::stone[0]);
    fillRect(im, 7, 9, 8, 2, pal::stone[0]);
    for (int x = 2; x < 20; ++x)
        if (hash01(x, 0, 3) < 0.6f) im.set(x, 26, pal::grass[2]);
    outline(im);
    return im;
}

Image castleWindow() {
    Image im(32, 50);
    Image frame(32, 50);
    fillRect(frame, 2, 14, 28, 34, pal::castle[2]);
    fillEllipse(frame, {16, 15}, 14, 13, pal::castle[2]);
    autoShade(frame);
    over(im, frame);
    Image glass(32, 50);
    fillRect(glass, 7, 15, 18, 28, pal::night[2]);
    fillEllipse(glass, {16, 16}, 9, 9, pal::night[2]);
    // The solid test confines the bars and glints to the arched glass. Bars at column 16 and row
    // 28 are tested first, so the diagonal glints, 11 px apart, never break them.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 32; ++x)
            if (glass.solid(x, y) && (x == 16 || y == 28)) glass.set(x, y, pal::castle[0]);
            else if (glass.solid(x, y) && (x + y) % 11 == 0) glass.set(x, y, pal::night[3]);
    outline(glass);
    over(im, glass);
    // The sill is painted after the glass and over the full width, wider than the frame, with its
    // lowest row darkened as an underside.
    fillRect(im, 0, 44, 32, 5, pal::castle[3]);
    fillRect(im, 0, 48, 32, 1, pal::castle[1]);
    outline(im);
    return im;
}

}  // namespace

// Collects the props in one atlas. Things that stand on the ground take the feet pivot; platforms,
// traps and signs that hang or float mostly take the centre. The names are what the rest of the
// program has to ask for.
Atlas drawProps() {
    Atlas a("props");
    a.add("checkpoint", checkpoint(false), kFeet);
    a.add("checkpoint_lit", checkpoint(true), kFeet);
    a.addClip("Portal", frames(6, portal), kFeet, 10, true);
    a.add("moving_platform", platformBar(96, pal::steel, 0), kCentre);
    a.add("falling_platform", platformBar(64, pal::wood, 1), kCentre);
    a.add("intermittent_platform", platformBar(64, pal::ice, 2), kCentre);
    {
        // The switched-off platform is the same picture, one step darker and half faded, so
        // swapping the two causes no shift in position.
        Image off = platformBar(64, pal::ice, 2);
        shadeAll(off, -1);
        fade(off, 0.5f);
        a.add("intermittent_platform_off", off, kCentre);
    }
    a.add("crusher", crusher(), kCentre);
    a.add("chain", chain(), kFeet);
    a.addClip("Saw", frames(2, [](int i) {
                  Image im(48, 48);
                  // The second frame is turned by 15 degrees, and alternating the two at a high
                  // rate gives the impression of spinning.
                  sawBlade(im, {24, 24}, 22, 12, i * kPi / 12);
                  return im;
              }),
              kCentre, 20, true);
    {
        Image im(34, 34);
        spikedBall(im, {17, 17}, 9, 8, pal::suit, 0);
        a.add("spiked_ball", im, kCentre);
    }
    a.addClip("RocketLauncherIdle", {launcher(0)}, kFeet, 1, true);
    // The frames use shots 1, 2 and 2: one of firing and two of smoke. The resting picture isn't
    // part of this clip but has its own, RocketLauncherIdle.
    a.addClip("RocketLauncherShoot", frames(3, [](int i) { return launcher(i + 1 > 2 ? 2 : i + 1); }), kFeet, 12, false);
    a.add("trembling_block", tremblingBlock(), kCentre);
    {
        Image im(32, 32);
        crate(im, 0, 0, 32);
        a.add("crate", im, kCentre);
    }
    {
        Image im(24, 32);
        barrel(im, 0, 0, 24, 32);
        a.add("barrel", im, kFeet);
    }
    a.add("trophy", trophy(), kCentre);
    a.add("star_marker", starMarker(), kCentre);
    a.add("target", target(), kFeet);
    a.add("bush", bush(), kFeet);
    a.add("rock", rock(), kFeet);
    a.add("tree", tree(), kFeet);
    a.addClip("Torch", frames(3, torch), kFeet, 8, true);
    a.add("tombstone", tombstone(), kFeet);
    a.add("sign", signpost(), kFeet);
    a.add("castle_window", castleWindow(), kCentre);
    return a;
}

}  // namespace sg
