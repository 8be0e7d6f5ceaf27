/*
 * Holds colours and a row-by-row pixel canvas that the drawing code works on. Reads and writes
 * pass through one bounds check before the index is computed.
 */
#pragma once

#include <cstdint>
#include <vector>

namespace sg {

// A default colour is fully transparent, so a new canvas starts empty.
struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Rgba&) const = default;
};

// Values are cast, not clamped: 256 would become 0.
constexpr Rgba rgb(int r, int g, int b, int a = 255) {
    return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
            static_cast<std::uint8_t>(a)};
}

inline constexpr Rgba kClear{};

Rgba mix(Rgba a, Rgba b, float t);
Rgba withAlpha(Rgba c, int alpha);

// An RGBA canvas; reads outside return transparent and writes outside are dropped,
// so drawing code never has to clip.
class Image {
public:
    Image() = default;
    Image(int w, int h);

    int width() const { return w_; }
    int height() const { return h_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    Rgba get(int x, int y) const { return inside(x, y) ? px_[index(x, y)] : kClear; }
    bool solid(int x, int y) const { return get(x, y).a > 0; }
    void set(int x, int y, Rgba c);
    void blend(int x, int y, Rgba c);
    // Rows follow each other without padding, as the PNG writer's stride of width times 4 expects.
    const std::vector<Rgba>& pixels() const { return px_; }

private:
    // Does no checking; call inside first.
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x); }
    int w_ = 0, h_ = 0;
    std::vector<Rgba> px_;
};

}  // namespace sg
