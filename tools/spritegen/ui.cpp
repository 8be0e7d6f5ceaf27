// Menus and HUD: 9-slice panels and buttons, title art, icons, touch controls, spinner and skull.
#include <algorithm>
#include <cmath>

#include "art.hpp"
#include "shapes.hpp"

namespace sg {

namespace {

// Clamps the point to the rectangle spanned by the corner centres and compares the remaining
// distance with r. For 48 x 48 and r = 8, (0, 0) gives 128 and is outside, while (2, 3) gives 61
// and is inside. Both sides must be at least 2r + 1, since std::clamp needs ordered bounds.
bool roundedInside(int x, int y, int w, int h, int r) {
    const int cx = std::clamp(x, r, w - 1 - r), cy = std::clamp(y, r, h - 1 - r);
    const float dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= r * r + 0.5f;
}

// Rounded frame with a bevelled rim `rim` pixels thick around a flat fill; corners stay inside the 9-slice borders.
Image frame(int w, int h, int radius, int rim, const Ramp& edge, Rgba fill) {
    Image im(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!roundedInside(x, y, w, h, radius)) continue;
            // Tests the same shape shrunk by rim on every side. The radius shrinks too but stays
            // at least 1, even when the rim is as thick as the corner radius.
            const bool inner = roundedInside(x - rim, y - rim, w - 2 * rim, h - 2 * rim, std::max(1, radius - rim)) &&
                               x >= rim && y >= rim && x < w - rim && y < h - rim;
            if (inner) {
                im.set(x, y, fill);
                continue;
            }
            // The middle tone remains only where a rounded corner pushes the rim beyond the
            // straight strips. Bottom and right are tested last, so they win over the highlight
            // where strips cross.
            Rgba c = edge[2];
            if (y < rim || x < rim) c = edge[3];
            if (y >= h - rim || x >= w - rim) c = edge[1];
            im.set(x, y, c);
        }
    // Inks the outermost ring and the seam between rim and fill.
    Image out = im;
    // A solid pixel counts as border when one of its four direct neighbours is clear; diagonals
    // are ignored, which keeps the line thin at the corners.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (im.solid(x, y) && (!im.solid(x - 1, y) || !im.solid(x + 1, y) || !im.solid(x, y - 1) || !im.solid(x, y + 1)))
                out.set(x, y, pal::ink);
    return out;
}

// Selects both the colours and the height of a button; see button().
enum class State { Normal, Hover, Pressed, Disabled };

Image button(int w, int h, State s) {
    const Ramp& r = s == State::Disabled ? pal::stone : s == State::Hover ? pal::sky : pal::denim;
    // Face and base are both h - 3 tall, and the base always sits 3 px down. Normally the face
    // starts at row 0 and leaves 3 px of base showing; when pressed it starts at row 3 and covers
    // the base completely.
    const int lip = s == State::Pressed ? 0 : 3;
    Image im(w, h);
    Image face = frame(w, h - 3, 6, 2, r, s == State::Pressed ? r[1] : r[2]);
    Image base = frame(w, h - 3, 6, 1, r, r[0]);
    over(im, base, 0, 3);
    over(im, face, 0, 3 - lip);
    return im;
}

Image arrowButton() {
    Image im = button(32, 32, State::Normal);
    Image a(32, 32);
    // The triangle is centred on row 14, the middle of the 29 px face, and not on the middle of
    // the canvas, because the raised face ends at row 28.
    fillPoly(a, {{12, 8}, {22, 14}, {12, 20}}, pal::white[3]);
    outline(a);
    over(im, a);
    return im;
}

// 5x7 pixel glyphs for the title.
const char* glyph(char ch) {
    // Each glyph is 35 characters, seven rows of five, and title() indexes it as row * 5 + col.
    // Any letter without a case is drawn as N, so new title text may need new cases.
    switch (ch) {
    case 'R': return "####.#...##...#####.#.#..#..#.#...#";
    case 'I': return "#####..#....#....#....#....#..#####";
    case 'F': return "######....#....####.#....#....#....";
    case 'U': return "#...##...##...##...##...##...#.###.";
    default: return "#...###..##.#.##..###...##...##...#";  // N
    }
}

Image title() {
    Image im(256, 64);
    // Drawn first so that the letters and their shadow lie on top of the guitar.
    drawGuitar(im, {40, 42}, -0.22f, 6.0f);
    const std::string text = "RIFFRUN";
    const int block = 6, letterW = 5 * block, gap = 4;
    // Centres the text: seven letters take 7 * 34 - 4 = 234 px, so x0 is 11. The final gap is
    // added back because no letter follows it.
    const int x0 = (256 - static_cast<int>(text.size()) * (letterW + gap) + gap) / 2;
    Image letters(256, 64);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* g = glyph(text[i]);
        const int lx = x0 + static_cast<int>(i) * (letterW + gap);
        // Every second letter sits 3 px lower. The lowest pixel row is then 50, which still leaves
        // room for the shadow in the 64 px canvas.
        const int ly = 6 + ((i % 2) ? 3 : 0);
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (g[row * 5 + col] == '#') {
                    const Rgba c = row < 2 ? pal::gold[3] : row < 5 ? pal::gold[2] : pal::gold[1];
                    fillRect(letters, lx + col * block, ly + row * block, block, block, c);
                }
    }
    // Copied before the letters are shaded and outlined, then painted in one flat colour. It is
    // merged first with an offset of (2, 3), so only its lower right part shows behind the
    // letters.
    Image shadow = letters;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            if (shadow.solid(x, y)) shadow.set(x, y, pal::red[0]);
    outline(shadow);
    over(im, shadow, 2, 3);
    autoShade(letters);
    outline(letters);
    over(im, letters);
    return im;
}

// The symbol is drawn and outlined on a separate layer so that its outline follows the symbol and
// not the disc. Only kind 3 has a grey disc, and every value outside 0 to 2 gets the heart.
Image medal(int kind) {
    Image im(24, 24);
    Image l(24, 24);
    sphere(l, {12, 12}, 10.5f, kind == 3 ? pal::stone : pal::gold);
    ring(l, {12, 12}, 8.5f, 7.5f, pal::gold[1]);
    outline(l);
    over(im, l);
    Image sym(24, 24);
    switch (kind) {
    // Starting at -pi / 2 makes the first tip point up, because y grows downwards.
    case 0: fillPoly(sym, starPoints({12, 12.5f}, 5, 6, 2.6f, -kPi / 2), pal::white[3]); break;
    case 1:
        fillRect(sym, 13, 6, 2, 9, pal::white[3]);
        fillEllipse(sym, {11.5f, 15.5f}, 2.5f, 2, pal::white[3], -0.4f);
        fillPoly(sym, {{14, 6}, {17, 8}, {17, 10}, {14, 8}}, pal::white[3]);
        break;
    case 2: fillPoly(sym, {{13, 5}, {8, 13}, {12, 13}, {10, 19}, {16, 10}, {12, 10}}, pal::white[3]); break;
    default:
        fillPoly(sym, {{12, 18}, {7, 12}, {7, 9}, {9.5f, 7}, {12, 9}, {14.5f, 7}, {17, 9}, {17, 12}}, pal::red[2]);
        break;
    }
    outline(sym);
    over(im, sym);
    return im;
}

Image leaderboard() {
    Image im(24, 24);
    // All three steps end at row 21, so they share one floor although their heights are 10, 16 and
    // 7.
    fillRect(im, 2, 12, 6, 10, pal::stone[2]);
    fillRect(im, 9, 6, 6, 16, pal::gold[2]);
    fillRect(im, 16, 15, 6, 7, pal::brick[2]);
    autoShade(im);
    fillPoly(im, starPoints({12, 3.5f}, 5, 3, 1.3f, -kPi / 2), pal::gold[3]);
    outline(im);
    return im;
}

Image lockIcon() {
    Image im(16, 20);
    Image l(16, 20);
    ring(l, {8, 8}, 5.5f, 3, pal::steel[2]);
    // Filling with kClear erases. This removes the lower part of the ring and leaves an arch, so
    // the legs and the body have to be drawn afterwards.
    fillRect(l, 0, 8, 16, 12, kClear);
    fillRect(l, 2, 4, 3, 6, kClear);
    capsule(l, {3.5f, 9}, {3.5f, 7}, 1.2f, 1.2f, pal::steel[2]);
    capsule(l, {12.5f, 9}, {12.5f, 7}, 1.2f, 1.2f, pal::steel[2]);
    fillRect(l, 1, 9, 14, 10, pal::gold[2]);
    autoShade(l);
    // The keyhole follows autoShade() so that it stays plain ink.
    fillRect(l, 7, 12, 2, 4, pal::ink);
    outline(l);
    over(im, l);
    return im;
}

Image coinIcon() {
    Image im(16, 16);
    shadedEllipse(im, {8, 8}, 6.5f, 6.5f, pal::gold);
    ring(im, {8, 8}, 4.5f, 3.5f, pal::gold[1]);
    // Stem and head of a tiny note, placed last so that neither the shaded disc nor the inner ring
    // covers them.
    fillRect(im, 8, 5, 1, 5, pal::gold[3]);
    fillRect(im, 6, 9, 2, 2, pal::gold[3]);
    outline(im);
    return im;
}

// Touch controls are translucent so the game stays visible beneath them.
Image touchDisc(int size, int alpha) {
    Image im(size, size);
    const Vec2 c{size * 0.5f, size * 0.5f};
    fillCircle(im, c, size * 0.5f - 1, withAlpha(pal::night[2], alpha));
    // The rim is 40 more opaque than the disc so that the edge stays readable. Callers pass 90,
    // 110 or 150; a value above 215 would push the sum past 255.
    ring(im, c, size * 0.5f - 1, size * 0.5f - 3, withAlpha(pal::white[3], alpha + 40));
    return im;
}

// Takes the layer size from im, so pts are in the coordinates of the button itself. Drawing on a
// separate layer lets over() blend the translucent shape onto the disc.
void touchSymbol(Image& im, const std::vector<Vec2>& pts) {
    Image s(im.width(), im.height());
    fillPoly(s, pts, withAlpha(pal::white[3], 200));
    over(im, s);
}

Image dpad() {
    Image im = touchDisc(96, 90);
    for (int k = 0; k < 4; ++k) {
        const float a = k * kPi / 2;
        const Vec2 c{48, 48};
        // Each arrow has its tip at radius 40 and its base corners at radius 30, 0.25 rad to
        // either side, which makes the base about 15 px wide. The first one points right and the
        // others follow in quarter turns.
        touchSymbol(im, {c + polar(a, 40), c + polar(a + 0.25f, 30), c + polar(a - 0.25f, 30)});
    }
    return im;
}

Image foot(bool right) {
    Image im = touchDisc(64, 110);
    Image f(64, 64);
    fillEllipse(f, {32, 36}, 8, 12, withAlpha(pal::white[3], 200));
    // Toe 0 is larger and sits 1 px lower; the others follow in 4.2 px steps along a shallow sine
    // arc. Toe 2, for example, lands at x = 31.4, y = 18.
    for (int k = 0; k < 5; ++k) fillCircle(f, {23.0f + k * 4.2f, 20.0f - std::sin(k * 0.7f) * 2 + (k == 0 ? 1.0f : 0.0f)}, k == 0 ? 2.6f : 2.0f, withAlpha(pal::white[3], 200));
    // Only the foot layer is mirrored, so one drawing serves both sides.
    over(im, right ? flipX(f) : f);
    return im;
}

Image skull() {
    Image im(48, 48);
    Image bones(48, 48);
    capsule(bones, {6, 40}, {42, 20}, 2.5f, 2.5f, pal::bone[2]);
    capsule(bones, {6, 20}, {42, 40}, 2.5f, 2.5f, pal::bone[2]);
    // Two circles, 2 px above and below each end point, give every bone its knobbed end.
    for (Vec2 e : {Vec2{6, 40}, Vec2{42, 20}, Vec2{6, 20}, Vec2{42, 40}}) {
        fillCircle(bones, e + Vec2{0, -2}, 3, pal::bone[2]);
        fillCircle(bones, e + Vec2{0, 2}, 3, pal::bone[2]);
    }
    stamp(im, bones);
    Image s(48, 48);
    fillEllipse(s, {24, 20}, 15, 14, pal::bone[2]);
    fillRect(s, 15, 28, 18, 9, pal::bone[2]);
    // Cranium and jaw are shaded together as one form. Sockets, nose, teeth and crack come
    // afterwards and keep their exact colours.
    autoShade(s);
    fillEllipse(s, {18, 21}, 4, 4.5f, pal::ink);
    fillEllipse(s, {30, 21}, 4, 4.5f, pal::ink);
    fillPoly(s, {{24, 26}, {22, 30}, {26, 30}}, pal::ink);
    for (int x = 18; x <= 30; x += 3) fillRect(s, x, 33, 1, 4, pal::bone[0]);
    line(s, {24, 7}, {27, 13}, pal::bone[0]);
    outline(s);
    over(im, s);
    return im;
}

// The boss's health: a red bar lit along its top, 2 px caps darker so it reads as a tube when
// stretched (9-slice, 3 px borders).
Image healthFill() {
    Image im(16, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            // The tests build on each other: first the tone by row, then the dark caps and bottom
            // row, then the highlight. Columns 3 to 12 are identical in every row, so stretching
            // the part between the 3 px borders leaves no visible marks.
            Rgba c = y < 3 ? pal::red[3] : y < 8 ? pal::red[2] : pal::red[1];
            if (x < 2 || x >= 14 || y == 11) c = pal::red[0];
            if (y == 1 && x >= 3 && x < 13) c = pal::pink[3];
            im.set(x, y, c);
        }
    return im;
}

}  // namespace

Atlas drawUi() {
    Atlas a("ui");
    a.add("panel", frame(48, 48, 8, 4, pal::castle, withAlpha(pal::night[1], 235)), kCentre);
    a.add("dialog_panel", frame(48, 48, 8, 4, pal::wood, pal::khaki[3]), kCentre);
    const std::pair<const char*, State> states[] = {
        {"normal", State::Normal}, {"hover", State::Hover}, {"pressed", State::Pressed}, {"disabled", State::Disabled}};
    // Each state is added in a wide and a small size, and its name becomes the suffix, as in
    // button_hover and button_small_hover.
    for (auto [name, st] : states) {
        a.add(std::string("button_") + name, button(96, 32, st), kCentre);
        a.add(std::string("button_small_") + name, button(32, 32, st), kCentre);
    }
    a.add("arrow_right", arrowButton(), kCentre);
    a.add("arrow_left", flipX(arrowButton()), kCentre);
    a.add("title", title(), kCentre);
    a.add("icon_coin", coinIcon(), kCentre);
    a.add("icon_lock", lockIcon(), kCentre);
    // The four values match the cases of medal(), with 3 reaching its default branch.
    for (int k = 0; k < 4; ++k) a.add("icon_achievement_" + std::to_string(k), medal(k), kCentre);
    a.add("icon_leaderboard", leaderboard(), kCentre);
    a.add("touch_dpad_base", dpad(), kCentre);
    a.add("touch_dpad_knob", touchDisc(40, 150), kCentre);
    {
        Image jump = touchDisc(64, 110);
        touchSymbol(jump, {{32, 14}, {48, 34}, {38, 34}, {38, 48}, {26, 48}, {26, 34}, {16, 34}});
        a.add("touch_jump", jump, kCentre);
        Image fire = touchDisc(64, 110);
        Image n(64, 64);
        fillEllipse(n, {27, 41}, 7, 5, withAlpha(pal::white[3], 200), -0.4f);
        fillRect(n, 32, 16, 3, 25, withAlpha(pal::white[3], 200));
        fillPoly(n, {{35, 16}, {45, 23}, {45, 28}, {35, 22}}, withAlpha(pal::white[3], 200));
        over(fire, n);
        a.add("touch_fire", fire, kCentre);
    }
    a.add("touch_foot_left", foot(false), kCentre);
    a.add("touch_foot_right", foot(true), kCentre);
    // In frame f the dot with k = f leads, starting at the top and moving 45 degrees clockwise per
    // frame. Eight frames bring it back to the start, so the loop closes.
    a.addClip("Spinner", frames(8, [](int f) {
                  Image im(32, 32);
                  for (int k = 0; k < 8; ++k) {
                      // The number of frames since this dot led. Adding 8 keeps the value from
                      // going negative: f = 0, k = 7 gives 1. The radius falls from 3.2 at age 0
                      // to 1.45 at age 7.
                      const int age = (f - k + 8) % 8;
                      Image d(32, 32);
                      fillCircle(d, Vec2{16, 16} + polar(k * kPi / 4 - kPi / 2, 11), 3.2f - age * 0.25f,
                                 age == 0 ? pal::gold[3] : age < 3 ? pal::gold[2] : pal::stone[2]);
                      outline(d);
                      over(im, d);
                  }
                  return im;
              }),
              kCentre, 12, true);
    a.add("skull", skull(), kCentre);
    // The last argument, 8, is larger than the corner radius of 6, so the rounded corners lie
    // entirely inside the unstretched border.
    a.add("health_frame", frame(48, 24, 6, 3, pal::stone, withAlpha(pal::night[0], 230)), kCentre, 8);
    // The 3 has to agree with the column limits in healthFill(), whose highlight starts and ends
    // exactly at that border.
    a.add("health_fill", healthFill(), kCentre, 3);
    return a;
}

}  // namespace sg
