// The application icon: the Guy with his guitar on a round night-sky badge, drawn at 64 px and
// scaled up by whole pixels for the larger sizes, so it stays pixel art at every size.
#include <stdexcept>

#include <stb_image_write.h>

#include "art.hpp"
#include "draw.hpp"
#include "palette.hpp"

namespace sg {
namespace {

constexpr int kBase = 64;

Image badge() {
    Image im(kBase, kBase);
    const Vec2 centre{kBase / 2.0f - 0.5f, kBase / 2.0f - 0.5f};
    for (int y = 0; y < kBase; ++y) {
        // Night at the top, dusk towards the ground.
        const Rgba sky = mix(rgb(18, 16, 40), rgb(46, 36, 88), static_cast<float>(y) / kBase);
        for (int x = 0; x < kBase; ++x) im.set(x, y, sky);
    }
    for (int i = 0; i < 14; ++i) {
        const int x = static_cast<int>(hash01(i, 1, 77) * kBase);
        const int y = static_cast<int>(hash01(i, 2, 77) * kBase * 0.6f);
        im.set(x, y, rgb(240, 232, 200));
    }
    fillCircle(im, {47, 14}, 6, rgb(250, 226, 140));
    fillRect(im, 0, kBase - 12, kBase, 12, rgb(60, 120, 52));
    fillRect(im, 0, kBase - 12, kBase, 2, rgb(110, 180, 70));
    Image round(kBase, kBase);
    fillCircle(round, centre, kBase / 2.0f - 1, rgb(255, 255, 255));
    clipTo(im, round);
    ring(im, centre, kBase / 2.0f, kBase / 2.0f - 2, pal::ink);
    return im;
}

Image scaled(const Image& im, int factor) {
    Image out(im.width() * factor, im.height() * factor);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) out.set(x, y, im.get(x / factor, y / factor));
    }
    return out;
}

}  // namespace

void writeIcon(const std::filesystem::path& file, int size) {
    if (size % kBase != 0) throw std::runtime_error("icon sizes are multiples of 64");
    Image icon = badge();
    const Image* guy = drawGuy().find("play_guitar_fast_0");
    if (!guy) throw std::runtime_error("the Guy has no frame play_guitar_fast_0");
    over(icon, *guy, (kBase - guy->width()) / 2, kBase - 11 - guy->height());
    const Image out = scaled(icon, size / kBase);
    if (!stbi_write_png(file.string().c_str(), out.width(), out.height(), 4, out.pixels().data(), out.width() * 4))
        throw std::runtime_error("cannot write " + file.string());
}

}  // namespace sg
