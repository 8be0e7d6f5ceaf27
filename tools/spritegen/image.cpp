/*
 * Does the colour arithmetic and the guarded pixel writes behind the canvas. Mixing interpolates
 * all four channels, while blend lays a translucent colour over what is there.
 */
#include "image.hpp"

#include <algorithm>
#include <cmath>

namespace sg {

namespace {
// Rounds and clamps, so a t outside 0 to 1 saturates instead of wrapping.
std::uint8_t lerp8(std::uint8_t a, std::uint8_t b, float t) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(a + (b - a) * t), 0L, 255L));
}
}  // namespace

Rgba mix(Rgba a, Rgba b, float t) {
    return {lerp8(a.r, b.r, t), lerp8(a.g, b.g, t), lerp8(a.b, b.b, t), lerp8(a.a, b.a, t)};
}

Rgba withAlpha(Rgba c, int alpha) {
    c.a = static_cast<std::uint8_t>(std::clamp(alpha, 0, 255));
    return c;
}

Image::Image(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {}

void Image::set(int x, int y, Rgba c) {
    if (inside(x, y)) px_[index(x, y)] = c;
}

void Image::blend(int x, int y, Rgba c) {
    if (!inside(x, y) || c.a == 0) return;
    Rgba& d = px_[index(x, y)];
    // An opaque source or an empty target needs no mixing.
    if (c.a == 255 || d.a == 0) {
        d = c;
        return;
    }
    const float sa = c.a / 255.0f;
    const float da = d.a / 255.0f;
    // Colours aren't premultiplied, hence the division by the combined alpha. Half-clear red over
    // opaque blue stays opaque.
    const float oa = sa + da * (1.0f - sa);
    auto chan = [&](std::uint8_t s, std::uint8_t t) {
        return static_cast<std::uint8_t>(std::lround((s * sa + t * da * (1.0f - sa)) / oa));
    };
    d = {chan(c.r, d.r), chan(c.g, d.g), chan(c.b, d.b), static_cast<std::uint8_t>(std::lround(oa * 255.0f))};
}

}  // namespace sg
