#pragma once

#include "draw.hpp"

namespace sg {

// Banded sphere/ellipsoid lighting from the top-left, one band per ramp step.
void shadedEllipse(Image& im, Vec2 c, float rx, float ry, const Ramp& ramp, float light = 0);
void sphere(Image& im, Vec2 c, float r, const Ramp& ramp);
// Regular star/spiked polygon with `points` tips.
std::vector<Vec2> starPoints(Vec2 c, int points, float outer, float inner, float angle);
// A licking flame standing on `base`; `phase` animates the flicker.
void flame(Image& im, Vec2 base, float width, float height, float phase);
// One frame of a cartoon blast: hot blobs that cool down and, if smoky, turn into smoke as t goes 0..1.
Image blast(int size, float t, std::uint32_t seed, const Ramp& hot, bool smoky);
// Irregular puff made of a few overlapping circles.
void puff(Image& im, Vec2 c, float r, const Ramp& ramp, std::uint32_t seed);
// Fills a rectangle with an evenly spaced, staggered grid of block outlines (bricks, stones).
void blocks(Image& im, int x, int y, int w, int h, int bw, int bh, const Ramp& ramp, std::uint32_t seed);

}  // namespace sg

namespace sg {
// Wooden crate with cross braces filling the given square.
void crate(Image& im, int x, int y, int size);
// Upright barrel filling the given box.
void barrel(Image& im, int x, int y, int w, int h);
// The Guy's red electric guitar, body centred on c with the neck pointing along angle.
void drawGuitar(Image& im, Vec2 c, float angle, float scale);
// Circular blade with `teeth` tips turned by `angle`.
void sawBlade(Image& im, Vec2 c, float r, int teeth, float angle);
// Shaded ball with `spikes` cones around it.
void spikedBall(Image& im, Vec2 c, float r, int spikes, const Ramp& ramp, float angle);
}  // namespace sg
