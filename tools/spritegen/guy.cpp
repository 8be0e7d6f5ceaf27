// The Guy: a young rock guitarist, drawn from a jointed rig so every clip moves its limbs.
#include <algorithm>
#include <cmath>

#include "art.hpp"
#include "figure.hpp"
#include "shapes.hpp"

namespace sg {

namespace {

// Cell size of the standing frames; renderGuy and tuck both draw at this size. addDeadParts uses
// its own 32 by 32 canvases instead.
constexpr int kW = 32, kH = 48;
// One rig serves both solve and reach, so an arm bent towards the guitar keeps the same limb
// lengths as one posed by angles.
const Rig kRig{};
struct Cell {
    int x, y;
};
// Pivot of the double-jump spin. tuck moves the curled body onto this point and the DoubleJump
// clip rotates about it, so both have to use the same value or the ball would wobble from frame to
// frame.
constexpr Cell kSpinCentre{16, 30};

enum class Guitar { Back, Played };

// What a frame needs beyond the joint angles in Pose. guitarAngle and strum are read only while
// guitar is Played; the defaults give open eyes, a closed mouth and the guitar on the back.
struct Look {
    Guitar guitar = Guitar::Back;
    float guitarAngle = -0.6f;  // neck direction while played
    float strum = 0;            // strumming hand offset across the strings
    bool eyesShut = false;
    bool mouthOpen = false;
    float hairLift = 0;  // hair blown upwards while falling or sliding
};

// Paints hair, face and features around the head joint c, facing right. It runs autoShade itself
// but adds no outline, so addDeadParts has to outline the loose head.
void drawHead(Image& l, Vec2 c, const Look& look) {
    const Rgba hairBase = pal::hair[1];
    fillEllipse(l, c + Vec2{-1.0f, -1.2f}, 6.4f, 5.8f, hairBase);
    fillEllipse(l, c + Vec2{1.2f, 0.9f}, 5.0f, 4.9f, pal::skin[2]);
    // Spiky crest swept back; lifted when the air rushes past.
    const float lift = look.hairLift;
    // Four overlapping spikes, 2.6 px apart, with tips that get lower towards the front. Lift
    // raises a tip by its full value and pushes it back by half: at lift 2 the first tip moves
    // from bx - 2.5, c.y - 8.5 to bx - 3.5, c.y - 10.5.
    for (int k = 0; k < 4; ++k) {
        const float bx = c.x - 4.0f + k * 2.6f;
        fillPoly(l, {{bx - 1.5f, c.y - 3.5f}, {bx + 2.5f, c.y - 4.0f}, {bx - 2.5f - lift * 0.5f, c.y - 8.5f - lift + k * 0.6f}},
                 hairBase);
    }
    fillPoly(l, {{c.x - 7.5f, c.y - 1.0f}, {c.x - 4.0f, c.y - 2.0f}, {c.x - 4.5f, c.y + 3.5f}}, hairBase);
    // Fringe over the forehead.
    fillPoly(l, {{c.x - 1.0f, c.y - 5.5f}, {c.x + 6.0f, c.y - 3.5f}, {c.x + 5.2f, c.y - 1.8f}, {c.x + 1.0f, c.y - 1.0f}},
             hairBase);
    // Shading comes before the ear, eyes, brow and mouth, because those are one or two pixels wide
    // and must keep their exact colours.
    autoShade(l);
    fillRect(l, static_cast<int>(c.x - 2), static_cast<int>(c.y), 1, 2, pal::skin[1]);  // ear
    // The eye is snapped to whole pixels once, and the brow and mouth are placed from the same ex
    // and ey, so the features keep their spacing while the head moves by fractions of a pixel.
    const int ex = static_cast<int>(std::floor(c.x + 3.0f)), ey = static_cast<int>(std::floor(c.y - 0.5f));
    // A shut eye is a flat two-pixel line one row lower; an open one is a two-pixel-tall pupil
    // with a single white pixel behind it.
    if (look.eyesShut) {
        fillRect(l, ex - 1, ey + 1, 2, 1, pal::ink);
    } else {
        fillRect(l, ex, ey, 1, 2, pal::ink);
        l.set(ex - 1, ey, pal::white[3]);
    }
    fillRect(l, ex - 1, ey - 1, 2, 1, pal::hair[0]);  // brow
    if (look.mouthOpen)
        fillRect(l, ex + 1, ey + 3, 2, 2, pal::red[0]);
    else
        fillRect(l, ex + 1, ey + 3, 2, 1, pal::skin[0]);
}

// The bare forearm goes down first and the sleeve second, so the shirt lies on top when the elbow
// folds back over it. The sleeve stops 55% of the way to the elbow, and the hand is painted last
// over the wrist.
void drawArm(Image& l, Vec2 shoulder, Vec2 elbow, Vec2 hand) {
    capsule(l, elbow, hand, 1.4f, 1.3f, pal::skin[2]);
    capsule(l, shoulder, lerp(shoulder, elbow, 0.55f), 1.9f, 1.7f, pal::charcoal[2]);
    fillCircle(l, hand, 1.8f, pal::skin[2]);
}

// Thigh and shin share the knee as an end point, so the round capsule ends close the joint at any
// bend. The shoe is laid over the trouser leg.
void drawLeg(Image& l, Vec2 hip, Vec2 knee, Vec2 foot) {
    capsule(l, hip, knee, 2.3f, 2.0f, pal::denim[2]);
    capsule(l, knee, foot, 2.0f, 1.8f, pal::denim[2]);
    // The shoe follows the direction computed from the shin, not the screen axis, so it turns with
    // the leg. It runs from 0.8 px behind the ankle to 3 px in front of it.
    const Vec2 fwd = footForward(knee, foot);
    const Vec2 toe = foot + fwd * 3.0f;
    capsule(l, foot - fwd * 0.8f, toe, 1.9f, 1.6f, pal::red[2]);
    const Vec2 down = Vec2{fwd.y * -1.0f, fwd.x} * -1.0f;
    line(l, foot - fwd * 1.5f + down * 1.6f, toe + fwd * 0.6f + down * 1.4f, pal::white[2]);
}

// Lays down flat colour only. Callers run autoShade next and drawTorsoDetails after that; in
// another order the print and belt would be shaded along with the cloth. The short trouser capsule
// covers the lower end of the shirt.
void drawTorso(Image& l, Vec2 hip, Vec2 shoulder) {
    capsule(l, hip + Vec2{0, -1}, shoulder + Vec2{0, 0.8f}, 3.9f, 4.3f, pal::charcoal[2]);
    capsule(l, hip + Vec2{-0.5f, 0}, hip + Vec2{0.5f, 0.5f}, 3.8f, 3.8f, pal::denim[2]);
}

// Must follow autoShade. The print hangs on a point 55% of the way from hip to shoulder, so it
// travels with a leaning or squashed torso.
void drawTorsoDetails(Image& l, Vec2 hip, Vec2 shoulder) {
    const Vec2 mid = lerp(hip, shoulder, 0.55f) + Vec2{1.5f, 0};
    // A small lightning-bolt print on the shirt.
    line(l, mid + Vec2{0.5f, -2}, mid + Vec2{-0.5f, 0}, pal::gold[2]);
    line(l, mid + Vec2{-0.5f, 0}, mid + Vec2{1, 0}, pal::gold[2]);
    line(l, mid + Vec2{1, 0}, mid + Vec2{0, 2}, pal::gold[2]);
    // The belt is a level 7 px line whatever the lean, with the buckle one pixel set towards the
    // front.
    line(l, hip + Vec2{-3.5f, -1}, hip + Vec2{3.5f, -1}, pal::suit[0]);  // belt
    l.set(static_cast<int>(hip.x + 1.5f), static_cast<int>(hip.y - 1), pal::gold[3]);
}

}  // namespace

// Works in guitar coordinates: u runs along the neck, v across the strings, and the origin lies in
// the body at c. The instrument is built on a layer as large as l, so its outline follows the
// guitar alone and not what l already holds.
void drawGuitar(Image& l, Vec2 c, float angle, float scale) {
    // Scales first, then rotates, then moves to c. At angle 0 and scale 1 the end of the neck, u =
    // 11.5, lands 11.5 px to the right of c.
    auto at = [&](float u, float v) { return c + rotate(Vec2{u, v} * scale, angle); };
    Image g(l.width(), l.height());
    fillEllipse(g, at(-1.5f, 0), 4.8f * scale, 3.9f * scale, pal::red[2], angle);
    fillEllipse(g, at(2.0f, -0.4f), 3.4f * scale, 3.0f * scale, pal::red[2], angle);
    fillEllipse(g, at(3.8f, -2.4f), 1.6f * scale, 1.0f * scale, pal::red[2], angle + 0.6f);
    capsule(g, at(4.0f, 0), at(11.5f, 0), 1.0f * scale, 1.0f * scale, pal::wood[1]);
    capsule(g, at(11.5f, 0), at(14.0f, 0.3f), 1.5f * scale, 1.2f * scale, pal::charcoal[1]);
    // The pickguard, strings and dark marks below are added after shading so that they stay flat
    // and readable at this size.
    autoShade(g);
    fillEllipse(g, at(0.0f, 1.2f), 2.6f * scale, 1.4f * scale, pal::white[2], angle);
    line(g, at(-4.0f, 0), at(12.0f, 0), pal::white[1]);
    fillRect(g, static_cast<int>(at(-2.5f, 0).x), static_cast<int>(at(-2.5f, 0).y), 1, 1, pal::ink);
    fillRect(g, static_cast<int>(at(1.0f, 0).x), static_cast<int>(at(1.0f, 0).y), 1, 1, pal::ink);
    outline(g);
    over(l, g);
}

namespace {

// Used both for aiming the hands and for drawing the played guitar, which keeps the fingers on the
// strings when the hip moves.
Vec2 guitarCentre(const Joints& j) { return j.hip + Vec2{1.5f, -1.5f}; }

// Turns a pose into one finished cell. The joints are solved first, the arms are bent to the
// guitar if it is played, and then the body is painted from back to front, each part on its own
// layer.
Image renderGuy(const Pose& pose, const Look& look) {
    Joints j = solve(kRig, pose);
    const Vec2 shoulder = lerp(j.shoulderB, j.shoulderF, 0.5f);
    const Vec2 gc = guitarCentre(j);
    // While playing, the arm angles of the pose give way to targets on the guitar: one hand 8.5 px
    // along the neck, the other near the body centre and moved across the strings by strum. This
    // has to happen before any layer is drawn, since the arms are painted from j.
    if (look.guitar == Guitar::Played) {
        reach(j, false, gc + rotate(Vec2{8.5f, 0}, look.guitarAngle), kRig);
        reach(j, true, gc + rotate(Vec2{-0.5f, look.strum}, look.guitarAngle), kRig);
    }
    Image cell(kW, kH);
    // Draws a limb on a fresh layer and stamps it on the cell. A non-zero darker takes the colours
    // one ramp step down, which sets the far arm and leg apart from the near ones.
    auto part = [&](auto draw, int darker) {
        Image l(kW, kH);
        draw(l);
        if (darker) shadeAll(l, -1);
        stamp(cell, l);
    };
    part([&](Image& l) { drawArm(l, j.shoulderB, j.elbowB, j.handB); }, 1);
    part([&](Image& l) { drawLeg(l, j.hip + Vec2{-1, 0}, j.kneeB, j.footB); }, 1);
    // Painted between the far limbs and the torso, so the body hides the middle of the guitar.
    // Adding the lean keeps it fixed to the back.
    if (look.guitar == Guitar::Back) drawGuitar(cell, j.hip + Vec2{-4.5f, -4}, -2.2f + pose.lean, 1);
    {
        // The torso doesn't go through part because its details must be added between shading and
        // stamping. Layers that have already run autoShade, here and for the head, pass false to
        // stamp.
        Image l(kW, kH);
        drawTorso(l, j.hip, shoulder);
        autoShade(l);
        drawTorsoDetails(l, j.hip, shoulder);
        stamp(cell, l, false);
    }
    part([&](Image& l) { drawLeg(l, j.hip + Vec2{1, 0}, j.kneeF, j.footF); }, 0);
    {
        Image l(kW, kH);
        drawHead(l, j.head, look);
        stamp(cell, l, false);
    }
    // The far arm was painted first and is now under the guitar, so its hand is drawn again on top
    // to look as if it grips the neck.
    if (look.guitar == Guitar::Played) {
        drawGuitar(cell, gc, look.guitarAngle, 1);
        part([&](Image& l) { fillCircle(l, j.handB, 1.8f, pal::skin[2]); }, 0);
    }
    // The near arm comes last, in front of the body and of a played guitar, so the strumming hand
    // stays visible.
    part([&](Image& l) { drawArm(l, j.shoulderF, j.elbowF, j.handF); }, 0);
    return cell;
}

// Phase-driven run cycle shared by walking and running while playing.
Pose runPose(float phase) {
    Pose p;
    const float s = std::sin(phase);
    p.lean = 0.18f;
    // The hip sinks one pixel while the legs are apart. In the 8-frame walk the sine reaches 0.707
    // or more in size in six frames, which sit at y 34; only frames 0 and 4, with the legs
    // passing, stay at 33.
    p.hip = {15, 33.0f + (std::fabs(s) > 0.7f ? 1.0f : 0.0f)};
    // The second leg value is held at zero for half the cycle and peaks at -1.3 near phase 0.6.
    // The back leg does the same half a turn later, so the legs fold alternately.
    p.legFront = {0.6f * s, -1.3f * std::fmax(0.0f, std::cos(phase - 0.6f))};
    p.legBack = {-0.6f * s, -1.3f * std::fmax(0.0f, std::cos(phase + kPi - 0.6f))};
    // Arms swing against the leg of the same side, as in a natural run: when s is 1 the front leg
    // is at 0.6 and the front arm at -0.9.
    p.armFront = {-0.9f * s, 1.3f};
    p.armBack = {0.9f * s, 1.3f};
    return p;
}

// Frames of a looping cycle, each given its index and its phase around the loop.
std::vector<Image> cycle(int n, auto make) {
    // The last phase stops one step short of a full turn, so a looping clip doesn't show its first
    // pose twice. With n = 4 the phases are 0, a quarter, a half and three quarters of a turn.
    return frames(n, [&](int i) { return make(i, 2 * kPi * i / n); });
}

// Leg pose for both jump clips. kick swings the front leg further and folds the back one by the
// same amount; arms are left for the caller or the guitar to place.
Pose airPose(float kick) {
    Pose p;
    p.hip = {16, 30};
    p.legFront = {1.0f + kick, -1.5f};
    p.legBack = {0.2f, -0.8f - kick};
    return p;
}

// depth is the number of pixels the hip drops, and lean, squash and leg bend scale with it. At
// depth 3 the hip is at 36, the lean 0.1, the squash 1 and the front leg 1.05 and -2.1; at depth 0
// the legs are straight.
Pose crouch(float depth) {
    Pose p;
    p.hip = {16, 33 + depth};
    p.lean = 0.1f * depth / 3;
    p.torsoSquash = depth / 3;
    const float k = 0.35f * depth;
    p.legFront = {k, -2 * k};
    p.legBack = {k * 0.6f, -2 * k * 0.6f};
    p.armFront = {0.6f, 0.6f};
    p.armBack = {-0.5f, 0.8f};
    return p;
}

Pose playStance(float bob, float legSpread) {
    Pose p;
    // The hip stands left of the cell's middle to make room for the neck. Even a level guitar ends
    // at about 14 + 1.5 + 14 = 29.5, plus 1.2 for its round tip, inside the 32 px cell.
    p.hip = {14, 33 + bob};
    p.legFront = {legSpread, -legSpread * 0.4f};
    p.legBack = {-legSpread, 0};
    return p;
}

std::vector<Image> playClip(float intensity) {
    // Higher intensity: bigger strums, head-banging, a lean back and a wider stance.
    return cycle(4, [&](int i, float ph) {
        // The comparison is strict, so the middle clip at 0.5 doesn't bob; only the fast one at
        // 1.0 drops a pixel on odd frames.
        const float bob = (i % 2) * (intensity > 0.5f ? 1.0f : 0.0f);
        Pose p = playStance(bob, 0.15f + 0.15f * intensity);
        p.lean = -0.1f * intensity + 0.05f * std::sin(ph);
        p.headTilt = intensity * std::sin(ph) * 1.2f;
        Look look;
        look.guitar = Guitar::Played;
        look.guitarAngle = -0.55f - 0.2f * intensity;
        // The sine over four frames is 0, 1, 0, -1, so the hand passes the middle between strokes.
        // Intensity 0 strums 1 px to either side, intensity 1 strums 3 px.
        look.strum = (1.0f + 2.0f * intensity) * std::sin(ph);
        // Of the three intensities in use, only 1.0 shuts the eyes, on odd frames, while 0.5 and
        // 1.0 both open the mouth in the second half of the loop.
        look.eyesShut = intensity > 0.9f && i % 2 == 1;
        look.mouthOpen = intensity > 0.4f && i >= 2;
        return renderGuy(p, look);
    });
}

// Renders the curled-up pose once; the spin is then made by turning this single image, so the body
// keeps its shape all the way round.
Image tuck() {
    Pose p;
    p.hip = {16, 33};
    p.lean = 0.5f;
    p.torsoSquash = 2;
    p.legFront = {2.2f, -2.6f};
    p.legBack = {1.9f, -2.5f};
    p.armFront = {1.6f, 1.2f};
    p.armBack = {1.3f, 1.4f};
    Look look;
    look.eyesShut = true;
    // Centre the ball in the cell so every quarter turn stays inside it.
    const Image raw = renderGuy(p, look);
    // The box starts inside out, so the first solid pixel sets all four sides. x1 and y1 are the
    // last solid pixels, not one past them.
    int x0 = kW, y0 = kH, x1 = 0, y1 = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (raw.solid(x, y)) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    Image centred(kW, kH);
    // The extra 1 turns the inclusive box into a true middle. A body from x 8 to 23 gives (8 + 23
    // + 1) / 2 = 16 and isn't moved; one from y 20 to 43 gives 32 and goes up 2 px.
    over(centred, raw, kSpinCentre.x - (x0 + x1 + 1) / 2, kSpinCentre.y - (y0 + y1 + 1) / 2);
    return centred;
}

// Adds the loose body parts, each drawn upright near the middle of a small canvas, outlined and
// cropped with a margin around it. They reuse the head, torso, leg and guitar painters, so a
// change to the living figure reaches these too.
void addDeadParts(Atlas& a) {
    const Vec2 mid{16, 16};
    {
        Image l(32, 32);
        Look look;
        look.eyesShut = true;
        drawHead(l, mid + Vec2{0, 1}, look);
        outline(l);
        a.add("guy_dead_head", crop(l, 6, 5, 20, 20), kCentre);
    }
    {
        Image l(32, 32);
        drawTorso(l, mid + Vec2{0, 5}, mid + Vec2{0, -4});
        autoShade(l);
        drawTorsoDetails(l, mid + Vec2{0, 5}, mid + Vec2{0, -4});
        outline(l);
        a.add("guy_dead_torso", crop(l, 10, 6, 12, 18), kCentre);
    }
    // Draws a straight limb piece, 7 px between the centres of its round ends, r0 above and r1
    // below. The radii and colours passed in repeat those of drawArm and drawLeg and must be
    // changed together with them.
    auto seg = [&](const std::string& name, float r0, float r1, Rgba c, bool hand) {
        Image l(32, 32);
        capsule(l, mid + Vec2{0, -3.5f}, mid + Vec2{0, 3.5f}, r0, r1, c);
        if (hand) fillCircle(l, mid + Vec2{0, 4}, 1.8f, pal::skin[2]);
        autoShade(l);
        outline(l);
        // The crop starts at 11, 9 and measures 10 by 14, so its middle is 16, 16, which is also
        // the middle of the limb and therefore its pivot.
        a.add(name, crop(l, 11, 9, 10, 14), kCentre);
    };
    seg("guy_dead_arm_upper", 1.9f, 1.7f, pal::charcoal[2], false);
    seg("guy_dead_arm_lower", 1.4f, 1.3f, pal::skin[2], true);
    seg("guy_dead_leg_upper", 2.3f, 2.0f, pal::denim[2], false);
    {
        Image l(32, 32);
        // The hip is put just one pixel above the knee, which shrinks the thigh to a stub and
        // leaves the shin and shoe.
        drawLeg(l, mid + Vec2{0, -6}, mid + Vec2{0, -5}, mid + Vec2{-1, 3});
        autoShade(l);
        outline(l);
        a.add("guy_dead_leg_lower", crop(l, 10, 7, 14, 14), kCentre);
    }
    {
        Image l(32, 32);
        // Starting 6 px left of the middle balances the long neck on the right. No outline call
        // follows because drawGuitar has already made one.
        drawGuitar(l, mid + Vec2{-6, 0}, 0, 1);
        a.add("guy_dead_guitar", crop(l, 4, 10, 26, 12), kCentre);
    }
}

}  // namespace

// Builds the clips first and the loose parts last. Clips pivot at the feet, so poses that lower or
// shift the hip still line up on the ground point of the cell.
Atlas drawGuy() {
    Atlas a("guy");
    a.addClip("Idle",
              cycle(4,
                    [](int i, float) {
                        Pose p;
                        // Frames 1 and 2 press the torso down for a slow breath, and frame 3
                        // blinks.
                        p.torsoSquash = (i == 1 || i == 2) ? 1.0f : 0.0f;
                        p.armFront = {0.15f + 0.05f * (i % 2), 0.35f};
                        p.armBack = {-0.1f, 0.3f};
                        Look look;
                        look.eyesShut = i == 3;
                        return renderGuy(p, look);
                    }),
              kFeet, 6, true);
    a.addClip("Walk", cycle(8, [](int, float ph) { return renderGuy(runPose(ph), Look{}); }), kFeet, 14, true);
    a.addClip("Jump",
              cycle(2,
                    [](int i, float) {
                        Pose p = airPose(0.2f * i);
                        p.armFront = {2.7f, 0.2f};
                        p.armBack = {2.2f - 0.3f * i, 0.5f};
                        return renderGuy(p, Look{});
                    }),
              kFeet, 8, true);
    a.addClip("Fall",
              cycle(2,
                    [](int i, float) {
                        Pose p;
                        p.hip = {16, 31};
                        p.legFront = {0.5f, -0.9f + 0.3f * i};
                        p.legBack = {-0.3f, -0.3f - 0.3f * i};
                        p.armFront = {2.3f + 0.4f * i, 0.4f};
                        p.armBack = {2.7f - 0.4f * i, 0.4f};
                        Look look;
                        look.hairLift = 2;
                        look.mouthOpen = true;
                        return renderGuy(p, look);
                    }),
              kFeet, 8, true);
    // The hand crosses the strings from -2.5 through 0 to 2.5 over the three frames, with a shout
    // on the middle one. Shoot borrows that middle frame as a still.
    auto attack = [](int i) {
        Pose p = playStance(0, 0.35f);
        p.lean = 0.15f;
        Look look;
        look.guitar = Guitar::Played;
        look.guitarAngle = -0.15f;
        look.strum = -2.5f + 2.5f * i;
        look.mouthOpen = i == 1;
        return renderGuy(p, look);
    };
    a.addClip("Attack", cycle(3, [&](int i, float) { return attack(i); }), kFeet, 12, false);
    a.addClip("Shoot", {attack(1)}, kFeet, 12, false);
    a.addClip("PlayGuitarSlow", playClip(0.0f), kFeet, 6, true);
    a.addClip("PlayGuitarMiddle", playClip(0.5f), kFeet, 9, true);
    // writeIcon looks this clip's first frame up as play_guitar_fast_0, so renaming the clip makes
    // the icon run throw.
    a.addClip("PlayGuitarFast", playClip(1.0f), kFeet, 12, true);
    {
        const Image t = tuck();
        a.addClip("DoubleJump", cycle(4, [&](int i, float) { return rotateAbout(t, kPi / 2 * i, {static_cast<float>(kSpinCentre.x), static_cast<float>(kSpinCentre.y)}); }), kFeet,
                  16, true);
    }
    // The strum flips side on successive frames, and with six frames it also flips where the loop
    // restarts. Only the fast version, at 2.5, passes the 1.5 limit that opens the mouth.
    auto runPlaying = [](float strumSize) {
        return cycle(6, [&](int i, float ph) {
            Look look;
            look.guitar = Guitar::Played;
            look.strum = strumSize * ((i % 2) ? 1.0f : -1.0f);
            look.mouthOpen = strumSize > 1.5f;
            return renderGuy(runPose(ph), look);
        });
    };
    a.addClip("RunPlayGuitarSlow", runPlaying(1.0f), kFeet, 12, true);
    a.addClip("RunPlayGuitarFast", runPlaying(2.5f), kFeet, 16, true);
    a.addClip("JumpPlayGuitar",
              cycle(2,
                    [](int i, float) {
                        Look look;
                        look.guitar = Guitar::Played;
                        look.strum = i ? 2.0f : -2.0f;
                        look.mouthOpen = true;
                        return renderGuy(airPose(0.2f * i), look);
                    }),
              kFeet, 10, true);
    // The deepest crouch comes first and the half-risen one second, so the clip reads as absorbing
    // a landing and coming up again.
    a.addClip("TouchGround", cycle(2, [](int i, float) { return renderGuy(crouch(i ? 1.5f : 3.0f), Look{}); }), kFeet,
              12, false);
    a.addClip("WallSliding",
              cycle(2,
                    [](int i, float) {
                        Pose p;
                        // The hip is 3 px right of the cell's middle, pressing the figure to the
                        // side it faces, while the front arm reaches up and the hair flutters
                        // between lift 1 and 2.
                        p.hip = {19, 32};
                        p.lean = -0.1f;
                        p.legFront = {1.3f, -1.2f};
                        p.legBack = {0.2f, -0.4f};
                        p.armBack = {0.4f, 0.6f};
                        Look look;
                        look.hairLift = 1.0f + i;
                        p.armFront = {2.4f - 0.15f * i, 0.5f};
                        return renderGuy(p, look);
                    }),
              kFeet, 8, true);
    addDeadParts(a);
    return a;
}

}  // namespace sg
