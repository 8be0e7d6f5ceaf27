// Projectiles, explosions, particles and pickups.
#include <cmath>

#include "art.hpp"
#include "shapes.hpp"

namespace sg {

namespace {

Image note(int pulse) {
    Image im(14, 16);
    Image n(14, 16);
    const Rgba body = pulse ? pal::gold[3] : pal::gold[2];
    fillEllipse(n, {5.0f, 11.5f}, 2.8f, 2.1f, body, -0.45f);
    fillRect(n, 7, 3, 1, 9, body);
    fillPoly(n, {{7, 3}, {11.5f, 6}, {11, 8.5f}, {8, 6}}, body);
    autoShade(n);
    outline(n);
    over(im, n);
    glow(im, withAlpha(pulse ? pal::gold[3] : pal::fire[3], 150), 2);
    return im;
}

Image orb(int frame, const Ramp& ramp, bool spiky) {
    Image im(16, 16);
    const Vec2 c{8, 8};
    if (spiky) {
        fillPoly(im, starPoints(c, 8, 7.5f, 4.0f, frame * kPi / 8), ramp[1]);
        outline(im);
    }
    Image core(16, 16);
    // A spiky orb keeps its core at 4.5 in both frames; a plain one grows by half a pixel per
    // frame and gets the halo below instead of spikes.
    sphere(core, c, 4.5f + (spiky ? 0 : frame * 0.5f), ramp);
    outline(core);
    over(im, core);
    if (!spiky) glow(im, withAlpha(ramp[3], 120), 2);
    return im;
}

Image coin(int i) {
    Image im(16, 16);
    // Half-width of a coin turning in steps of 30 degrees: 7, 6.06, 3.5, 0, 3.5, 6.06. Thanks to
    // the absolute value, half a turn is enough to close the loop.
    const float w = 7.0f * std::fabs(std::cos(i * kPi / 6));
    const Vec2 c{8, 8};
    // Frame 3 is edge-on and lands here, as the cosine of a quarter turn is about zero. Drawing a
    // bar also keeps a near-zero radius away from fillEllipse, which divides by it.
    if (w < 1.0f) {
        fillRect(im, 7, 1, 2, 14, pal::gold[1]);
        fillRect(im, 7, 1, 1, 14, pal::gold[2]);
    } else {
        fillEllipse(im, c, w, 7, pal::gold[1]);
        shadedEllipse(im, c + Vec2{-0.5f, 0}, std::max(0.8f, w - 1), 6, pal::gold);
        if (w > 4) {
            ring(im, c, 4.5f, 3.5f, pal::gold[1]);
            fillRect(im, 8, 5, 1, 5, pal::gold[3]);  // a tiny note on the face
            fillRect(im, 6, 9, 2, 2, pal::gold[3]);
        }
    }
    outline(im);
    return im;
}

Image flameFrame(int i) {
    Image im(16, 24);
    flame(im, {8, 23}, 12, 19 - (i % 2) * 2, i * kPi / 2);
    return im;
}

Image missile(int i) {
    Image im(30, 12);
    Image body(30, 12);
    capsule(body, {10, 6}, {24, 6}, 3, 3, pal::white[2]);
    fillPoly(body, {{23, 3}, {28.5f, 6}, {23, 9}}, pal::red[2]);
    fillPoly(body, {{10, 3}, {13, 3}, {10, 0.5f}, {8, 0.5f}}, pal::red[1]);
    fillPoly(body, {{10, 9}, {13, 9}, {10, 11.5f}, {8, 11.5f}}, pal::red[1]);
    autoShade(body);
    fillRect(body, 17, 4, 1, 4, pal::red[2]);
    outline(body);
    Image fire(30, 12);
    // Tail lengths are 5, 7 and 9. The outer ellipse moves left by half of len while its radius
    // grows by 0.6 of it, so its right end stays between x 8.5 and 8.9, under the body, and its
    // left end stretches from 2.5 to -1.9.
    const int len = 5 + (i % 3) * 2;
    fillEllipse(fire, {8.0f - len * 0.5f, 6}, len * 0.6f, 2.6f - (i % 2) * 0.5f, pal::fire[1]);
    fillEllipse(fire, {8.0f - len * 0.35f, 6}, len * 0.35f, 1.5f, pal::fire[3]);
    over(im, fire);
    over(im, body);
    return im;
}

Image smoke(int i) {
    Image im(20, 20);
    puff(im, {10, 11.0f - i}, 4.0f + i * 1.3f, pal::white, 77);
    outline(im, pal::stone[1]);
    // Fading comes last because outline only reacts to pixels with alpha 255; a puff faded first
    // would get no ring. The scales are 1, 0.8, 0.6 and 0.4.
    fade(im, 1.0f - i * 0.2f);
    return im;
}

Image sparkle(int i) {
    Image im(16, 16);
    const float r = i == 1 ? 7.0f : 4.5f;
    fillPoly(im, starPoints({8, 8}, 4, r, 1.5f, i == 2 ? kPi / 4 : -kPi / 2), pal::white[3]);
    im.set(7, 7, pal::gold[3]);
    glow(im, withAlpha(pal::gold[3], 140), 1);
    return im;
}

Image hitFlash() {
    Image im(20, 20);
    fillPoly(im, starPoints({10, 10}, 8, 9.5f, 4.0f, 0.2f), pal::gold[3]);
    fillPoly(im, starPoints({10, 10}, 8, 6.0f, 2.5f, 0.2f), pal::white[3]);
    outline(im, pal::fire[1]);
    return im;
}

Image bloodDrop(int v) {
    Image im(3, 3);
    if (v == 0) {
        fillRect(im, 0, 1, 3, 1, pal::red[1]);
        fillRect(im, 1, 0, 1, 3, pal::red[1]);
        im.set(1, 1, pal::red[2]);
    } else if (v == 1) {
        fillRect(im, 1, 0, 1, 3, pal::red[1]);
        fillRect(im, 0, 1, 3, 2, pal::red[0]);
        im.set(1, 1, pal::red[2]);
    } else {
        fillRect(im, 0, 0, 3, 3, pal::red[0]);
        im.set(1, 1, pal::red[1]);
        im.set(0, 0, kClear);
    }
    return im;
}

Image splat(int v) {
    // Even variants lie flat on floors; odd ones drip down walls and ceilings.
    Rng rng(300 + static_cast<std::uint64_t>(v));
    const bool drippy = v % 2 == 1;
    // For v from 0 to 5 the widths are 14, 17, 20, 16, 19 and 15, so no two of these splats are
    // equally wide.
    const int w = 14 + (v * 3) % 7, h = drippy ? 18 : 8;
    Image im(w, h);
    // Drips hang from a pool near the top: with cy at 4 and a drip of at most 12 px, the end drop
    // is centred no lower than y 17 in an 18 px image.
    const float cy = drippy ? 4.0f : h * 0.5f;
    fillEllipse(im, {w * 0.5f, cy}, w * 0.45f, drippy ? 3.2f : h * 0.35f, pal::red[1]);
    for (int i = 0; i < 4; ++i)
        fillCircle(im, {rng.uniform(2, w - 2.0f), cy + rng.uniform(-1.5f, 1.5f)}, rng.uniform(1.0f, 2.2f), pal::red[1]);
    if (drippy)
        for (int i = 0; i < 3; ++i) {
            const float x = rng.uniform(3, w - 3.0f);
            const float len = rng.uniform(3, h - 6.0f);
            capsule(im, {x, cy}, {x, cy + len}, 1.3f, 0.6f, pal::red[1]);
            fillCircle(im, {x, cy + len + 1}, 1.2f, pal::red[1]);
        }
    else
        for (int i = 0; i < 3; ++i) fillCircle(im, {rng.uniform(1, w - 1.0f), rng.uniform(1, h - 1.0f)}, 0.8f, pal::red[1]);
    autoShade(im);
    // Tones down highlights: red[3] becomes red[2], while the other entries map to themselves. The
    // repeated last pair is harmless because both copies give the same colour.
    recolor(im, {pal::red[0], pal::red[1], pal::red[3], pal::red[3]}, {pal::red[0], pal::red[1], pal::red[2], pal::red[2]});
    return im;
}

}  // namespace

Atlas drawFx() {
    Atlas a("fx");
    a.addClip("Bullet", frames(2, note), kCentre, 10, true);
    // Five frames divided by 4 run from 0 to 1 inclusive in steps of 0.25; BigExplosion does the
    // same with 8 and 7. A new frame count needs a new divisor.
    a.addClip("BulletExplosion", frames(5, [](int i) { return blast(18, i / 4.0f, 11, pal::gold, false); }), kCentre,
              20, false);
    a.addClip("EnemyProjectile", frames(2, [](int i) { return orb(i, pal::purple, false); }), kCentre, 8, true);
    a.addClip("ChaserProjectile", frames(2, [](int i) { return orb(i, pal::red, true); }), kCentre, 10, true);
    a.addClip("BigExplosion", frames(8, [](int i) { return blast(48, i / 7.0f, 23, pal::fire, true); }), kCentre, 16,
              false);
    // bloodDrop draws the same image for every v from 2 up, so raising this bound alone adds only
    // duplicates.
    for (int v = 0; v < 3; ++v) a.add("blood_" + std::to_string(v), bloodDrop(v), kCentre);
    for (int v = 0; v < 6; ++v) a.add("blood_splat_" + std::to_string(v), splat(v), kCentre);
    a.addClip("Fire", frames(4, flameFrame), kFeet, 10, true);
    a.addClip("Missile", frames(3, missile), kCentre, 14, true);
    a.addClip("Smoke", frames(4, smoke), kCentre, 10, false);
    a.addClip("Sparkle", frames(3, sparkle), kCentre, 10, true);
    a.addClip("Coin", frames(6, coin), kCentre, 12, true);
    a.add("hit_flash", hitFlash(), kCentre);
    return a;
}

}  // namespace sg
