// The three bosses, their separately placed weak points and their projectiles.
#include <cmath>

#include "art.hpp"
#include "shapes.hpp"

namespace sg {

namespace {

// Hurt frames: a white flash, then a red tint.
Image hurt(Image im, int i) {
    // The image arrives by value, so the recolouring works on a private copy and the untinted
    // frame stays as the caller drew it.
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x) {
            const Rgba c = im.get(x, y);
            if (c.a == 0) continue;
            // Both inputs to the mix carry the pixel's own alpha, so soft glow pixels change
            // colour without turning more opaque. Index 0 gives the white frame and any other
            // index the red one.
            im.set(x, y, i == 0 ? mix(c, withAlpha(pal::white[3], c.a), 0.65f) : mix(c, withAlpha(pal::red[2], c.a), 0.4f));
        }
    return im;
}

// Draws a weak point as its own small sprite. An empty shape selects a shaded ball; otherwise the
// points are a polygon in this image's own pixels, so they have to be chosen together with size.
Image glowSpot(int size, const std::vector<Vec2>& shape, const Ramp& ramp) {
    Image im(size, size);
    Image l(size, size);
    // The radius stops 4 px short of each side to leave room for the outline and the glow: size 28
    // gives a ball of radius 10 centred on 14, 14.
    if (shape.empty()) sphere(l, {size * 0.5f, size * 0.5f}, size * 0.5f - 4, ramp);
    else {
        fillPoly(l, shape, ramp[2]);
        autoShade(l);
    }
    // The highlight sits 2 px up and left of the centre, at 8, 8 for size 20, so a custom shape
    // has to cover that spot.
    l.set(size / 2 - 2, size / 2 - 2, pal::white[3]);
    outline(l);
    over(im, l);
    glow(im, withAlpha(ramp[3], 130), 3);
    return im;
}

// --- stone head wreathed in fire ---

constexpr int kHeadW = 144, kHeadH = 160;

// The flames go straight onto the result and the head is built on its own layer, so the outline
// wraps the stone alone and the head covers the roots of the fire. Mouth runs from 0 to 1, flicker
// is the frame number, and angry changes only the eyes and brows.
Image headBoss(float mouth, int flicker, bool angry) {
    Image im(kHeadW, kHeadH);
    for (int k = 0; k < 7; ++k) {
        const float x = 24 + k * 16.0f;
        const float h = 36 + 12 * std::sin(k * 1.7f + flicker * 1.3f) + (k == 3 ? 10 : 0);
        // The two minus signs cancel, so the anchor drops 3 px per step away from the middle: y is
        // 62 for k = 3 and 71 for k = 0 or 6, following the curve of the skull.
        flame(im, {x, 62 - std::fabs(k - 3.0f) * -3}, 22, h, flicker * 1.6f + k);
    }
    Image head(kHeadW, kHeadH);
    // Odd frames sit 1 px lower. Features placed relative to c follow this, while the flames keep
    // fixed anchors.
    const float bob = (flicker % 2) ? 1.0f : 0.0f;
    const Vec2 c{72, 96 + bob};
    shadedEllipse(head, c, 56, 58, pal::stone);
    fillRect(head, 30, static_cast<int>(c.y + 20), 84, 30, pal::stone[1]);
    shadedEllipse(head, {72, c.y + 38}, 40, 18, pal::stone);
    // The cracks are written for a head resting at 72, 96. Subtracting that point turns them into
    // offsets, so 40, 70 becomes 40, 71 when the head bobs.
    for (Vec2 a : {Vec2{40, 70}, Vec2{100, 110}, Vec2{60, 130}})
        line(head, c + (a - Vec2{72, 96}), c + (a - Vec2{72, 96}) + Vec2{6, 9}, pal::stone[0]);
    // Sockets: the forehead one holds the separate weak-point eye.
    fillEllipse(head, {72, c.y - 32}, 12, 10, pal::ink);
    for (int side : {-1, 1}) {
        const Vec2 e{72.0f + side * 24, c.y - 6};
        fillEllipse(head, e, 11, 8, pal::ink);
        fillEllipse(head, e + Vec2{0, 1}, 5, 4, angry ? pal::fire[3] : pal::gold[2]);
        fillPoly(head, {e + Vec2{-side * 16.0f, -14}, e + Vec2{side * 14.0f, angry ? -6.0f : -10.0f}, e + Vec2{side * 14.0f, -4}, e + Vec2{-side * 14.0f, -9}},
                 pal::stone[0]);
    }
    const Vec2 m{72, c.y + 34};
    // Half the mouth's height, from 3 px when shut to 19 px when wide open. The lips and both rows
    // of teeth are placed from it.
    const float open = 3 + mouth * 16;
    fillEllipse(head, m, 26, open, pal::ink);
    // The fire reaches down to 0.3 + 0.6 = 0.9 of the opening, so a dark rim remains below it. The
    // first attack frame has mouth 0 and shows none.
    if (mouth > 0.2f) fillEllipse(head, m + Vec2{0, open * 0.3f}, 18, open * 0.6f, pal::fire[2]);
    for (int k = 0; k < 7; ++k) {
        const float x = m.x - 21 + k * 7;
        fillPoly(head, {{x, m.y - open}, {x + 6, m.y - open}, {x + 3, m.y - open + 5}}, pal::bone[3]);
        fillPoly(head, {{x, m.y + open}, {x + 6, m.y + open}, {x + 3, m.y + open - 5}}, pal::bone[2]);
    }
    outline(head);
    over(im, head);
    return im;
}

// --- vampire lord ---

constexpr int kLordW = 112, kLordH = 168;

// Layers go down from back to front: cape, body, collar, head. Each is outlined before it is laid
// over the rest, which keeps a dark edge between overlapping parts.
Image lordBody(float sway, float open, bool fangs) {
    Image im(kLordW, kLordH);
    // Half the width of the hem. At open = 1 it is 54, so the hem spans x 2 to 110 before sway on
    // a 112 px canvas; a larger value needs a wider kLordW.
    const float spread = 46 + open * 8;
    Image cape(kLordW, kLordH);
    std::vector<Vec2> hem = {{56 - 14, 46}, {56 + 14, 46}};
    // The hem runs right to left because the two shoulder points run left to right; the other
    // direction would make the polygon cross itself. Odd points sit 6 px higher to scallop the
    // edge.
    for (int k = 0; k <= 8; ++k) {
        const float x = 56 + spread - k * spread * 2 / 8;
        hem.push_back({x + sway * std::sin(k * 0.9f), 164 - (k % 2) * 6.0f});
    }
    fillPoly(cape, hem, pal::purple[1]);
    autoShade(cape);
    std::vector<Vec2> lining = {{56 - 10, 54}, {56 + 10, 54}};
    // The same right-to-left walk at 0.7 of the spread, ending 4 px above the cape's lowest points
    // so that a purple border stays visible.
    for (int k = 0; k <= 6; ++k) lining.push_back({56 + spread * 0.7f - k * spread * 1.4f / 6 + sway * std::sin(static_cast<float>(k)), 160 - (k % 2) * 5.0f});
    fillPoly(cape, lining, pal::red[0]);
    outline(cape);
    over(im, cape);
    Image body(kLordW, kLordH);
    fillPoly(body, {{40, 50}, {72, 50}, {66, 150}, {46, 150}}, pal::suit[2]);
    fillPoly(body, {{50, 50}, {62, 50}, {56, 78}}, pal::white[2]);
    fillRect(body, 53, 52, 6, 4, pal::red[2]);
    autoShade(body);
    line(body, {56, 80}, {56, 148}, pal::suit[0]);
    outline(body);
    over(im, body);
    // Tall collar behind the head.
    Image collar(kLordW, kLordH);
    fillPoly(collar, {{30, 20}, {44, 48}, {68, 48}, {82, 20}, {70, 36}, {56, 30}, {42, 36}}, pal::red[1]);
    autoShade(collar);
    outline(collar);
    over(im, collar);
    Image head(kLordW, kLordH);
    fillEllipse(head, {56, 30}, 11, 14, pal::bone[3]);
    fillPoly(head, {{44, 28}, {40, 22}, {45, 24}}, pal::bone[3]);
    fillPoly(head, {{68, 28}, {72, 22}, {67, 24}}, pal::bone[3]);
    autoShade(head);
    fillPoly(head, {{44, 26}, {45, 14}, {56, 10}, {67, 14}, {68, 26}, {64, 18}, {56, 24}, {48, 18}}, pal::suit[1]);
    for (int side : {-1, 1}) {
        fillRect(head, 56 + side * 5 - 1, 28, 3, 2, fangs ? pal::fire[3] : pal::red[2]);
        line(head, {56.0f + side * 2, 25}, {56.0f + side * 8, 24 + open * 2}, pal::ink);
    }
    // With fangs the mouth fills rows 38 to 40, and the two white pixels at row 41 hang directly
    // below it.
    fillRect(head, 52, 38, 8, fangs ? 3 : 1, fangs ? pal::red[0] : pal::bone[0]);
    if (fangs) {
        head.set(53, 41, pal::white[3]);
        head.set(58, 41, pal::white[3]);
    }
    outline(head);
    over(im, head);
    return im;
}

// Draws the right hand and mirrors the finished picture for the left, so any change to the pose
// reaches both.
Image lordHand(float curl, bool right) {
    // Laid out on a 56 px grid and scaled up so the hands read as huge next to the Guy.
    constexpr float k = 1.6f;
    // The 56 px grid times 1.6 is 89.6, rounded up. Change this together with k.
    constexpr int size = 90;
    auto P = [&](Vec2 v) { return v * k; };
    Image im(size, size);
    Image l(size, size);
    fillEllipse(l, P({28, 36}), 12 * k, 12 * k, pal::bone[2]);
    capsule(l, P({28, 50}), P({28, 44}), 7 * k, 8 * k, pal::purple[1]);
    for (int f = 0; f < 4; ++f) {
        const float spreadA = -2.0f + f * 0.32f;
        const Vec2 knuckle = P(Vec2{28, 36} + polar(spreadA, 10));
        // Curl bends a finger twice: 1.6 times curl at the knuckle, then another 1.2 times at the
        // middle joint. At curl 0.5 that is 0.8 rad, then 1.4 rad in total.
        const float a = spreadA + curl * 1.6f;
        const Vec2 mid = knuckle + polar(a, 8 * k);
        const Vec2 tip = mid + polar(a + curl * 1.2f, 7 * k);
        capsule(l, knuckle, mid, 2.6f * k, 2.3f * k, pal::bone[2]);
        capsule(l, mid, tip, 2.3f * k, 1.8f * k, pal::bone[2]);
        fillPoly(l, {tip + polar(a + 1.6f, 1.8f * k), tip + polar(a + curl, 5 * k), tip + polar(a - 1.6f, 1.8f * k)}, pal::suit[1]);
    }
    const Vec2 thumbRoot = P({20, 40});
    const Vec2 thumb = thumbRoot + polar(-2.6f + curl, 9 * k);
    capsule(l, thumbRoot, thumb, 3 * k, 2.3f * k, pal::bone[2]);
    fillPoly(l, {thumb + Vec2{-2, -1.5f}, thumb + polar(-2.8f + curl, 4 * k), thumb + Vec2{1.5f, -2}}, pal::suit[1]);
    // These numbers are final pixels and skip P. The cuff's middle, x = 45, matches the palm's 28
    // * 1.6 = 44.8, so it must be moved by hand if the scale changes.
    fillRect(l, 32, 73, 26, 3, pal::gold[2]);
    autoShade(l);
    for (int f = 0; f < 3; ++f) line(l, P({24.0f + f * 4, 30}), P({25.0f + f * 4, 38}), pal::bone[1]);
    outline(l);
    over(im, l);
    return right ? im : flipX(im);
}

// --- alien mothership creature ---

constexpr int kShipW = 192, kShipH = 128;

// Frame sets the phase of the tentacles and lamps, with the sway repeating every four frames.
// Charge runs from 0 to 1; anything above 0 also switches the lamp colours and adds the beam.
Image alienBoss(int frame, float charge) {
    Image im(kShipW, kShipH);
    Image tent(kShipW, kShipH);
    for (int k = 0; k < 5; ++k) {
        const float x = 52 + k * 22.0f;
        Vec2 prev{x, 78};
        for (int s = 1; s <= 6; ++s) {
            // Each segment starts where the last one ended, so the sideways steps add up into a
            // wave. Charge stiffens and shortens the tentacle: six steps of 6 px reach y = 114 at
            // rest, six of 4 px reach 102 at full charge.
            const Vec2 next = prev + Vec2{std::sin(frame * kPi / 2 + k + s * 0.7f) * 2.5f * (1 - charge * 0.5f), 6.0f - charge * 2};
            // The taper takes 0.45 px per segment, leaving 1.3 and 0.9 at the sixth. An eighth
            // segment would bring the end radius down to zero.
            capsule(tent, prev, next, 4.0f - s * 0.45f, 3.6f - s * 0.45f, pal::alien[2]);
            prev = next;
        }
    }
    autoShade(tent);
    outline(tent);
    over(im, tent);
    Image dome(kShipW, kShipH);
    fillEllipse(dome, {96, 44}, 40, 30, withAlpha(pal::ice[2], 255));
    shadedEllipse(dome, {96, 48}, 30, 22, pal::pink);
    for (int k = 0; k < 5; ++k) line(dome, {72.0f + k * 11, 34}, {70.0f + k * 12, 58}, pal::pink[0]);
    fillEllipse(dome, {80, 30}, 8, 5, pal::white[3]);
    outline(dome);
    over(im, dome);
    Image hull(kShipW, kShipH);
    shadedEllipse(hull, {96, 72}, 92, 20, pal::steel, 0.1f);
    fillEllipse(hull, {96, 80}, 60, 9, pal::steel[1]);
    fillEllipse(hull, {96, 84}, 16, 7, charge > 0 ? pal::robot[3] : pal::suit[1]);
    for (int k = 0; k < 9; ++k) {
        const Vec2 p{24 + k * 18.0f, 72 + 4 * std::sin(k * kPi / 8)};
        // Every third lamp is lit, and the pattern shifts one lamp to the left per frame: 0, 3, 6,
        // then 2, 5, 8.
        const bool on = (k + frame) % 3 == 0;
        fillCircle(hull, p, 3, charge > 0 ? (on ? pal::red[3] : pal::red[1]) : (on ? pal::gold[3] : pal::gold[1]));
    }
    outline(hull);
    over(im, hull);
    if (charge > 0) {
        Image beam(kShipW, kShipH);
        // At full charge the beam is 26 px tall either way from y = 100, ending at 126 on a 128 px
        // canvas.
        fillEllipse(beam, {96, 100}, 6 + charge * 8, 10 + charge * 16, withAlpha(pal::robot[3], 150));
        over(im, beam);
    }
    return im;
}

// v picks both colour and shape and indexes a three-entry table, so it must be 0, 1 or 2: a flat
// oval, a ball or a pointed dart.
Image bossBullet(int v) {
    Image im(16, 16);
    const Ramp* ramps[3] = {&pal::robot, &pal::red, &pal::purple};
    Image l(16, 16);
    if (v == 2) fillPoly(l, {{2, 8}, {8, 4}, {15, 8}, {8, 12}}, (*ramps[v])[2]);
    else shadedEllipse(l, {8, 8}, v == 0 ? 6.5f : 4.5f, v == 0 ? 3.5f : 4.5f, *ramps[v]);
    autoShade(l);
    outline(l);
    over(im, l);
    glow(im, withAlpha((*ramps[v])[3], 120), 1);
    return im;
}

}  // namespace

Atlas drawBosses() {
    Atlas a("bosses");
    a.addClip("HeadBossIdle", frames(4, [](int i) { return headBoss(0, i, false); }), kCentre, 6, true);
    a.addClip("HeadBossAttack", frames(4, [](int i) { return headBoss(i / 3.0f, i, true); }), kCentre, 8, false);
    // Both hurt frames redraw the same pose, so only the tint changes between them. The other hurt
    // clips follow the same pattern.
    a.addClip("HeadBossHurt", frames(2, [](int i) { return hurt(headBoss(0.3f, 0, true), i); }), kCentre, 10, false);
    a.add("head_boss_eye", glowSpot(28, {}, pal::fire), kCentre);

    // Sampling the sine at quarter turns gives sways of 0, 3, 0 and -3, so the last frame leads
    // back into the first.
    a.addClip("DraculaBodyIdle", frames(4, [](int i) { return lordBody(3 * std::sin(i * kPi / 2), 0, false); }), kFeet, 6,
              true);
    // Testing i > 0 keeps the fangs hidden on the first frame, where open is still 0.
    a.addClip("DraculaBodyAttack", frames(4, [](int i) { return lordBody(4, i / 3.0f, i > 0); }), kFeet, 8, false);
    a.addClip("DraculaBodyHurt", frames(2, [](int i) { return hurt(lordBody(0, 0.3f, true), i); }), kFeet, 10, false);
    a.add("dracula_heart", glowSpot(20, {{10, 16}, {3, 9}, {4, 5}, {7, 4}, {10, 7}, {13, 4}, {16, 5}, {17, 9}}, pal::red),
          kCentre);
    for (bool right : {false, true}) {
        const std::string side = right ? "R" : "L";
        a.addClip("DraculaHand" + side + "Idle",
                  frames(4, [&](int i) { return lordHand(0.1f + 0.12f * std::sin(i * kPi / 2), right); }), kCentre, 6, true);
        // Curl climbs through 0.2, 0.52, 0.84 and 1.16, closing the hand into a grab.
        a.addClip("DraculaHand" + side + "Attack", frames(4, [&](int i) { return lordHand(0.2f + i * 0.32f, right); }),
                  kCentre, 10, false);
        a.addClip("DraculaHand" + side + "Hurt", frames(2, [&](int i) { return hurt(lordHand(0.5f, right), i); }), kCentre,
                  10, false);
    }

    a.addClip("AlienBossIdle", frames(4, [](int i) { return alienBoss(i, 0); }), kCentre, 6, true);
    // Counting from i + 1 makes charge 0.25 on the first frame and 1 on the last, so the beam
    // shows throughout the attack.
    a.addClip("AlienBossAttack", frames(4, [](int i) { return alienBoss(i, (i + 1) / 4.0f); }), kCentre, 8, false);
    a.addClip("AlienBossHurt", frames(2, [](int i) { return hurt(alienBoss(0, 0), i); }), kCentre, 10, false);
    a.add("alien_boss_gem",
          glowSpot(22, {{11, 2}, {19, 8}, {15, 19}, {7, 19}, {3, 8}}, pal::robot), kCentre);

    a.addClip("BossFireball", frames(2, [](int i) {
                  Image im(24, 24);
                  Image l(24, 24);
                  // The second frame narrows the trail: the half-height goes from 6.5 to 5.5 and
                  // the tail's base from 12 px to 10, while the ball in front stays the same.
                  fillEllipse(l, {9, 12}, 10, 6.5f - i, pal::fire[1]);
                  fillPoly(l, {{3, 6.0f + i}, {-2, 12}, {3, 18.0f - i}}, pal::fire[1]);
                  shadedEllipse(l, {14, 12}, 7, 7, pal::fire);
                  outline(l, pal::fire[0]);
                  over(im, l);
                  return im;
              }),
              kCentre, 12, true);
    {
        Image im(26, 10);
        Image l(26, 10);
        // The spike is drawn pointing right, with its tip at x = 25 and the wooden butt at the
        // left end.
        fillPoly(l, {{1, 3}, {18, 3}, {25, 5}, {18, 7}, {1, 7}}, pal::steel[2]);
        fillRect(l, 1, 2, 4, 6, pal::wood[1]);
        autoShade(l);
        outline(l);
        over(im, l);
        a.add("boss_spike", im, kCentre);
    }
    // The number in the sprite name is the v given to bossBullet, so reordering its table changes
    // which look each name gets.
    for (int v = 0; v < 3; ++v) a.add("boss_bullet_" + std::to_string(v), bossBullet(v), kCentre);
    return a;
}

}  // namespace sg
