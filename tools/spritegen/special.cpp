// Special levels: the giant singing doll, the sniper sight, the countdown and the sandbox objects.
#include <cmath>

#include "art.hpp"
#include "shapes.hpp"

namespace sg {

namespace {

// doll() places each part with literal coordinates around x = 48, half of this width, so changing
// these sizes means redrawing the figure as well.
constexpr int kDollW = 96, kDollH = 160;

// A giant wind-up doll: red braids, blue pinafore, white blouse and a big bow.
Image doll(bool front) {
    // Each body part gets its own full-size canvas and is merged in the order legs, body, arms,
    // head. Later parts cover earlier ones, and since the canvases match in size no offsets are
    // needed.
    Image im(kDollW, kDollH);
    Image legs(kDollW, kDollH);
    for (int side : {-1, 1}) {
        // With side = -1 the leg starts at 48 - 12 - 5 = 31 and with +1 at 55, each 10 wide. The
        // shoes at x = 36 and 60 therefore sit centred below the legs.
        fillRect(legs, 48 + side * 12 - 5, 118, 10, 36, pal::white[2]);
        fillEllipse(legs, {48.0f + side * 12, 154}, 8, 5, pal::red[1]);
    }
    autoShade(legs);
    outline(legs);
    over(im, legs);
    Image body(kDollW, kDollH);
    fillPoly(body, {{30, 62}, {66, 62}, {84, 122}, {12, 122}}, pal::denim[2]);
    fillRect(body, 34, 58, 28, 12, pal::white[2]);
    autoShade(body);
    // Drawn after autoShade() so the hem keeps its flat ramp colour. The bib, straps and wind-up
    // key below rely on the same order.
    fillRect(body, 12, 116, 72, 3, pal::white[3]);
    if (front) {
        fillRect(body, 38, 70, 20, 14, pal::denim[1]);
        for (int side : {-1, 1}) fillRect(body, 48 + side * 7 - 1, 62, 3, 10, pal::denim[1]);
    } else {
        // Wind-up key in her back.
        fillRect(body, 46, 76, 4, 10, pal::gold[1]);
        fillEllipse(body, {42, 80}, 5, 3, pal::gold[2]);
        fillEllipse(body, {54, 80}, 5, 3, pal::gold[2]);
    }
    outline(body);
    over(im, body);
    Image arms(kDollW, kDollH);
    for (int side : {-1, 1}) {
        capsule(arms, {48.0f + side * 19, 64}, {48.0f + side * 28, 102}, 5, 4.5f, pal::white[2]);
        fillCircle(arms, {48.0f + side * 28, 105}, 5, pal::skin[2]);
    }
    stamp(im, arms);
    Image head(kDollW, kDollH);
    for (int side : {-1, 1}) {
        capsule(head, {48.0f + side * 18, 30}, {48.0f + side * 24, 66}, 5, 4, pal::red[1]);
        fillCircle(head, {48.0f + side * 24, 68}, 3, pal::gold[2]);
    }
    fillEllipse(head, {48, 32}, 22, 24, front ? pal::skin[2] : pal::red[1]);
    // The fringe goes on before autoShade() so that it is shaded together with the head, while the
    // face waits until afterwards.
    if (front) {
        fillEllipse(head, {48, 14}, 22, 10, pal::red[1]);
        fillRect(head, 26, 10, 44, 8, pal::red[1]);
    }
    fillPoly(head, {{48, 8}, {34, 0}, {34, 14}}, pal::pink[2]);
    fillPoly(head, {{48, 8}, {62, 0}, {62, 14}}, pal::pink[2]);
    fillCircle(head, {48, 8}, 3.5f, pal::pink[1]);
    autoShade(head);
    if (front) {
        for (int side : {-1, 1}) {
            // The eye centres are x = 39 and 57, and the white, pupil, glint and cheek all hang
            // off e. The cheek lies 3 px further out and 11 px lower.
            const Vec2 e{48.0f + side * 9, 34};
            fillEllipse(head, e, 5, 6, pal::white[3]);
            fillEllipse(head, e + Vec2{0, 1}, 3, 4, pal::night[1]);
            fillRect(head, static_cast<int>(e.x) - 1, 33, 2, 2, pal::red[3]);
            fillEllipse(head, e + Vec2{side * 3.0f, 11}, 3, 2, pal::pink[2]);
        }
        fillEllipse(head, {48, 46}, 4, 2, pal::red[1]);
    } else {
        // Strands of hair: she faces away while she sings.
        for (int k = 0; k < 6; ++k) line(head, {30.0f + k * 7, 14}, {28.0f + k * 7, 48}, pal::red[0]);
    }
    outline(head);
    over(im, head);
    return im;
}

// The locked variant changes only the colour, so swapping the two sprites never shifts the
// crosshair.
Image sight(bool locked) {
    Image im(32, 32);
    const Rgba c = locked ? pal::red[2] : pal::white[3];
    Image l(32, 32);
    ring(l, {16, 16}, 13, 11, c);
    for (int k = 0; k < 4; ++k) {
        // Each quarter turn gives one arm from radius 6 to 15. It crosses the ring at 11 to 13 and
        // leaves a gap around the centre dot.
        const Vec2 d = polar(k * kPi / 2, 1);
        capsule(l, Vec2{16, 16} + d * 6, Vec2{16, 16} + d * 15, 0.8f, 0.8f, c);
    }
    fillCircle(l, {16, 16}, 1.5f, c);
    outline(l);
    over(im, l);
    return im;
}

// Seven-segment digit for the countdown panel.
Image digit(int n) {
    // Bit s of seg[n] switches on box[s], so both tables must keep the same segment order: top,
    // upper right, lower right, bottom, lower left, upper left, middle. n indexes the table
    // unchecked and must be 0 to 9.
    static constexpr unsigned char seg[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    Image im(14, 22);
    Image l(14, 22);
    const struct {
        int x, y, w, h;
    } box[7] = {{3, 1, 8, 2}, {11, 3, 2, 7}, {11, 12, 2, 7}, {3, 19, 8, 2}, {1, 12, 2, 7}, {1, 3, 2, 7}, {3, 10, 8, 2}};
    for (int s = 0; s < 7; ++s)
        if (seg[n] & (1 << s)) fillRect(l, box[s].x, box[s].y, box[s].w, box[s].h, pal::red[3]);
    outline(l, pal::red[0]);
    over(im, l);
    return im;
}

Image countdownPanel() {
    Image im(72, 36);
    fillRect(im, 1, 1, 70, 34, pal::suit[2]);
    autoShade(im);
    fillRect(im, 5, 5, 62, 26, pal::ink);
    // Row 30 is the last row of the dark window, which covers rows 5 to 30, so the dots run along
    // its lower edge.
    for (int x = 6; x < 66; x += 3) im.set(x, 30, pal::suit[1]);
    for (int cx : {3, 68})
        for (int cy : {3, 32}) im.set(cx, cy, pal::steel[3]);
    outline(im);
    return im;
}

Image ball(int size, bool beach) {
    Image im(size, size);
    const Vec2 c{size * 0.5f, size * 0.5f};
    // Leaves a margin of 1.2 px around the ball; a size of 24 gives a radius of 10.8.
    const float r = size * 0.5f - 1.2f;
    if (!beach) {
        sphere(im, c, r, pal::red);
    } else {
        const Ramp* slices[3] = {&pal::red, &pal::white, &pal::denim};
        // This grey sphere is never shown. It serves as a light map whose ramp step is carried
        // over to the coloured slices.
        Image shade(size, size);
        sphere(shade, c, r, pal::stone);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                if (!shade.solid(x, y)) continue;
                // Adding pi moves the angle to 0..2 pi, measured from the pixel centre. Six slices
                // taken modulo 3 give opposite slices the same colour: a = 3.5 gives 3.34, slice
                // 3, band 0.
                const float a = std::atan2(y + 0.5f - c.y, x + 0.5f - c.x) + kPi;
                const int band = static_cast<int>(a / (2 * kPi) * 6) % 3;
                const Rgba s = shade.get(x, y);
                // Finds which stone step the sphere used by exact colour comparison. A pixel that
                // matches no step stays at level 0.
                int level = 0;
                for (int i = 0; i < 4; ++i)
                    if (pal::stone[static_cast<std::size_t>(i)] == s) level = i;
                im.set(x, y, (*slices[band])[static_cast<std::size_t>(level)]);
            }
        // Covers the point where the six slices meet.
        fillCircle(im, c, 1.5f, pal::gold[3]);
    }
    outline(im);
    return im;
}

Image plank(int w) {
    Image im(w, 12);
    fillRect(im, 0, 1, w, 10, pal::wood[2]);
    autoShade(im);
    // Dividing by 5 gives five neighbouring columns the same hash, so the grain appears as 5 px
    // dashes instead of single dots.
    for (int x = 0; x < w; ++x)
        if (hash01(x / 5, 0, 3) < 0.3f) im.set(x, 5, pal::wood[1]);
    // The nails share row 5 with the grain, so they have to be set after it.
    for (int x : {3, w - 4}) im.set(x, 5, pal::steel[2]);
    outline(im);
    return im;
}

Image bowlingPin() {
    Image im(14, 34);
    Image l(14, 34);
    // Head, neck and belly overlap and are shaded as one shape. The red band follows later and is
    // one pixel wider than the neck on both sides.
    fillEllipse(l, {7, 6}, 3.5f, 4.5f, pal::white[2]);
    fillRect(l, 5, 9, 4, 6, pal::white[2]);
    fillEllipse(l, {7, 23}, 6, 9.5f, pal::white[2]);
    autoShade(l);
    fillRect(l, 4, 11, 6, 2, pal::red[2]);
    outline(l);
    over(im, l);
    return im;
}

Image brick() {
    Image im(32, 16);
    fillRect(im, 0, 0, 32, 16, pal::brick[2]);
    autoShade(im);
    for (int k = 0; k < 3; ++k) fillEllipse(im, {8.0f + k * 8, 8}, 1.5f, 1.5f, pal::brick[0]);
    outline(im);
    // The body fills the whole canvas without a margin, and the result is cut to exactly 32 x 16.
    return crop(im, 0, 0, 32, 16);
}

Image tyre() {
    Image im(32, 32);
    ring(im, {16, 16}, 15, 7, pal::suit[2]);
    for (int k = 0; k < 12; ++k) {
        // One tread groove every 30 degrees, from radius 12 to 14.5, which stays inside the rubber
        // ring of 7 to 15.
        const Vec2 d = polar(k * kPi / 6, 1);
        line(im, Vec2{16, 16} + d * 12, Vec2{16, 16} + d * 14.5f, pal::suit[1]);
    }
    autoShade(im);
    // The rim reaches out to radius 8 and so overlaps the rubber, which starts at 7, leaving no
    // gap between them. Inside 6.5 nothing is drawn.
    ring(im, {16, 16}, 8, 6.5f, pal::steel[2]);
    outline(im);
    return im;
}

Image anvil() {
    Image im(34, 22);
    fillPoly(im, {{1, 2}, {33, 2}, {30, 8}, {22, 9}, {22, 14}, {27, 20}, {7, 20}, {12, 14}, {12, 9}, {6, 8}}, pal::suit[2]);
    autoShade(im);
    line(im, {2, 3}, {31, 3}, pal::steel[2]);
    outline(im);
    return im;
}

Image cartBody() {
    Image im(64, 24);
    fillPoly(im, {{1, 2}, {63, 2}, {58, 22}, {6, 22}}, pal::red[2]);
    autoShade(im);
    // Gives ribs at x = 12, 26, 40 and 54, each ending above the slanted bottom edge.
    for (int x = 12; x < 56; x += 14) fillRect(im, x, 6, 1, 12, pal::red[0]);
    fillRect(im, 1, 2, 62, 2, pal::steel[2]);
    outline(im);
    return im;
}

Image wheel() {
    Image im(20, 20);
    ring(im, {10, 10}, 9, 5.5f, pal::suit[2]);
    // The hub has the same radius as the hole in the tyre ring, 5.5, so it fills the hole exactly.
    sphere(im, {10, 10}, 5.5f, pal::steel);
    for (int k = 0; k < 4; ++k) line(im, {10, 10}, Vec2{10, 10} + polar(k * kPi / 2 + 0.4f, 5), pal::steel[0]);
    outline(im);
    return im;
}

Image balloon() {
    Image im(24, 36);
    Image l(24, 36);
    shadedEllipse(l, {12, 11}, 10, 11, pal::pink);
    fillPoly(l, {{10, 22}, {14, 22}, {12, 25}}, pal::pink[1]);
    outline(l);
    over(im, l);
    // The string goes straight onto im after the outlined balloon is merged, so it stays one pixel
    // wide. The rounded sine keeps x between 11 and 13; at y = 25 it is -0.98, giving x = 11.
    for (int y = 25; y < 36; ++y) im.set(12 + static_cast<int>(std::lround(std::sin(y * 0.7f))), y, pal::stone[1]);
    return im;
}

}  // namespace

Atlas drawSpecial() {
    Atlas a("special");
    a.add("doll_back", doll(false), kFeet);
    a.add("doll_front", doll(true), kFeet);
    a.add("sight", sight(false), kCentre);
    a.add("sight_locked", sight(true), kCentre);
    a.add("countdown_panel", countdownPanel(), kCentre);
    // The range matches the ten entries of the table in digit().
    for (int n = 0; n < 10; ++n) a.add("digit_" + std::to_string(n), digit(n), kCentre);
    {
        Image im(32, 32);
        crate(im, 0, 0, 32);
        a.add("crate", im, kCentre);
    }
    a.add("ball", ball(24, false), kCentre);
    a.add("beach_ball", ball(24, true), kCentre);
    a.add("plank", plank(96), kCentre);
    a.add("long_plank", plank(192), kCentre);
    a.add("bowling_pin", bowlingPin(), kCentre);
    a.add("brick", brick(), kCentre);
    {
        Image im(24, 32);
        barrel(im, 0, 0, 24, 32);
        a.add("barrel", im, kCentre);
    }
    a.add("tyre", tyre(), kCentre);
    a.add("anvil", anvil(), kCentre);
    a.add("cart_body", cartBody(), kCentre);
    a.add("cart_wheel", wheel(), kCentre);
    a.add("balloon", balloon(), {0.5f, 0.7f});
    return a;
}

}  // namespace sg
