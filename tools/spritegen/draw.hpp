#pragma once

#include <cstdint>
#include <vector>

#include "image.hpp"
#include "palette.hpp"

namespace sg {

struct Vec2 {
    float x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
Vec2 lerp(Vec2 a, Vec2 b, float t);
Vec2 rotate(Vec2 v, float angle);
// Direction in image space (y grows downwards), angle 0 pointing right.
Vec2 polar(float angle, float length);

inline constexpr float kPi = 3.14159265358979f;

// Shapes cover a pixel when the pixel's centre lies inside them.
void fillRect(Image& im, int x, int y, int w, int h, Rgba c);
void fillEllipse(Image& im, Vec2 centre, float rx, float ry, Rgba c, float angle = 0);
void fillCircle(Image& im, Vec2 centre, float r, Rgba c);
void ring(Image& im, Vec2 centre, float outer, float inner, Rgba c);
// A stroke with round ends whose radius goes from ra at a to rb at b.
void capsule(Image& im, Vec2 a, Vec2 b, float ra, float rb, Rgba c);
void fillPoly(Image& im, const std::vector<Vec2>& pts, Rgba c);
void line(Image& im, Vec2 a, Vec2 b, Rgba c);

// Lights top/left edges and darkens bottom/right edges one ramp step, for a rounded look.
void autoShade(Image& im);
// Surrounds every opaque shape with a 1 px ring of ink.
void outline(Image& im, Rgba ink = pal::ink);
// Adds a soft translucent halo around the opaque pixels.
void glow(Image& im, Rgba c, int radius);
void over(Image& dst, const Image& src, int dx = 0, int dy = 0);
// Keeps only the pixels of layer that sit on opaque pixels of mask.
void clipTo(Image& layer, const Image& mask);
void fade(Image& im, float alphaScale);
void recolor(Image& im, const Ramp& from, const Ramp& to);
Image flipX(const Image& im);
Image crop(const Image& im, int x, int y, int w, int h);
// Nearest-neighbour rotation about a point; exact for quarter turns around pixel corners.
Image rotateAbout(const Image& im, float angle, Vec2 centre);

// Stateless lattice noise in [0,1) so textures tile and repeat exactly.
float hash01(int x, int y, std::uint32_t seed);

// Smooth value noise in [0,1) on a lattice of `cell` pixels that wraps every `periodCells` cells along x.
float valueNoise(float x, float y, float cell, int periodCells, std::uint32_t seed);

// Builds an animation by drawing frame 0..n-1.
template <class F>
std::vector<Image> frames(int n, F make) {
    std::vector<Image> out;
    for (int i = 0; i < n; ++i) out.push_back(make(i));
    return out;
}

// Small deterministic generator for scattering details.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint32_t next();
    float uniform(float lo, float hi);

private:
    std::uint64_t state_;
};

}  // namespace sg

namespace sg {
// Moves every palette pixel the given number of steps along its ramp (negative = darker).
void shadeAll(Image& im, int steps);
// Shades, outlines and composites one body part so overlapping parts stay readable.
void stamp(Image& canvas, Image part, bool shade = true);
}  // namespace sg
