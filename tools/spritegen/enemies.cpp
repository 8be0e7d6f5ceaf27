// Regular foes: skeleton, bat, zombie and a flying snake-haired head.
#include <cmath>
#include <functional>

#include "art.hpp"
#include "figure.hpp"
#include "shapes.hpp"

namespace sg {

namespace {

constexpr int kCell = 48;

// How one kind of walker draws its parts; the renderer handles order, depth and outlines.
struct Walker {
    Rig rig;
    std::function<void(Image&, Vec2, Vec2, Vec2, bool)> arm;  // shoulder, elbow, hand, isFront
    std::function<void(Image&, Vec2, Vec2, Vec2)> leg;        // hip, knee, foot
    std::function<void(Image&, Vec2, Vec2)> torso;            // hip, shoulder
    std::function<void(Image&, Vec2, float)> head;            // centre, mood 0..1
};

// Solves the pose once, then paints from far to near: back arm, back leg, torso, front leg, head,
// front arm. Each part gets its own blank layer because stamp outlines a whole layer at once; on a
// shared one, overlapping limbs would merge into a single silhouette.
Image renderWalker(const Walker& w, const Pose& p, float mood) {
    const Joints j = solve(w.rig, p);
    Image cell(kCell, kCell);
    auto part = [&](auto draw, bool back) {
        Image l(kCell, kCell);
        draw(l);
        if (back) shadeAll(l, -1);
        stamp(cell, l);
    };
    part([&](Image& l) { w.arm(l, j.shoulderB, j.elbowB, j.handB, false); }, true);
    part([&](Image& l) { w.leg(l, j.hip, j.kneeB, j.footB); }, true);
    part([&](Image& l) { w.torso(l, j.hip, lerp(j.shoulderB, j.shoulderF, 0.5f)); }, false);
    part([&](Image& l) { w.leg(l, j.hip, j.kneeF, j.footF); }, false);
    {
        // The head callback shades its base shape itself and then draws eyes and mouth, so shading
        // again here would alter those details.
        Image l(kCell, kCell);
        w.head(l, j.head, mood);
        stamp(cell, l, false);
    }
    part([&](Image& l) { w.arm(l, j.shoulderF, j.elbowF, j.handF, true); }, false);
    return cell;
}

// Neutral stance with the feet on the cell's last row: hip at y 33 plus a thigh and a shin of 7
// each gives 47. The tilt pivot sits there too, so a fall turns about the ground under the hip.
// Other leg lengths in a rig need other numbers here.
Pose base(float hipX) {
    Pose p;
    p.hip = {hipX, 33};
    p.tiltPivot = {hipX, 47};
    return p;
}

// --- skeleton ---

void bone(Image& l, Vec2 a, Vec2 b) {
    capsule(l, a, b, 1.1f, 1.1f, pal::bone[2]);
    // Only the far end gets a knob, so chained calls such as shoulder to elbow, then elbow to
    // hand, draw one at each joint and none at the root.
    fillCircle(l, b, 1.5f, pal::bone[2]);
}

Walker skeleton() {
    Walker w;
    w.rig = {7, 7, 5.5f, 5.5f, 9, 7};
    w.arm = [](Image& l, Vec2 s, Vec2 e, Vec2 h, bool front) {
        bone(l, s, e);
        bone(l, e, h);
        if (front) {
            // Rusty short sword pointing along the forearm.
            const Vec2 d = h - e;
            // Equals the rig's forearm length, 5.5 here, since tilting keeps lengths. The division
            // below has no guard, so that length must stay above zero.
            const float len = std::hypot(d.x, d.y);
            const Vec2 u = d * (1.0f / len);
            capsule(l, h, h + u * 11.0f, 1.0f, 0.6f, pal::steel[3]);
            capsule(l, h + Vec2{-u.y, u.x} * 2.5f, h - Vec2{-u.y, u.x} * 2.5f, 0.7f, 0.7f, pal::wood[1]);
        }
    };
    w.leg = [](Image& l, Vec2 hip, Vec2 k, Vec2 f) {
        bone(l, hip, k);
        bone(l, k, f);
        capsule(l, f, f + Vec2{3, 0}, 1.3f, 1.0f, pal::bone[2]);
    };
    w.torso = [](Image& l, Vec2 hip, Vec2 s) {
        capsule(l, hip, s, 1.0f, 1.0f, pal::bone[1]);
        const Vec2 chest = lerp(hip, s, 0.65f);
        fillEllipse(l, chest, 4.2f, 4.0f, pal::bone[2]);
        for (int k = -1; k <= 1; ++k) line(l, chest + Vec2{-3, k * 1.8f}, chest + Vec2{3, k * 1.8f}, pal::bone[0]);
        fillEllipse(l, hip + Vec2{0, -0.5f}, 3.2f, 1.8f, pal::bone[2]);
    };
    w.head = [](Image& l, Vec2 c, float mood) {
        fillEllipse(l, c, 5.5f, 5.0f, pal::bone[2]);
        fillRect(l, static_cast<int>(c.x - 1), static_cast<int>(c.y + 3), 6, 3, pal::bone[2]);
        // Skull and jaw are shaded together at this point; whatever is drawn later keeps its exact
        // palette colour.
        autoShade(l);
        fillRect(l, static_cast<int>(c.x + 1), static_cast<int>(c.y - 1), 3, 3, pal::ink);
        l.set(static_cast<int>(c.x + 2), static_cast<int>(c.y), mood > 0.5f ? pal::fire[3] : pal::red[2]);
        fillRect(l, static_cast<int>(c.x - 3), static_cast<int>(c.y), 2, 2, pal::bone[0]);
        for (int k = 0; k < 3; ++k) l.set(static_cast<int>(c.x + k * 2), static_cast<int>(c.y + 4), pal::ink);
    };
    return w;
}

// A full stride spans a phase of 2 pi. The legs share one sine with opposite signs, and each arm
// swings against the leg on its side: at s = 1 the front leg is at +stride and the front arm at
// armA - 0.3.
Pose walkPose(float hipX, float phase, float stride, float armA) {
    Pose p = base(hipX);
    const float s = std::sin(phase);
    // Lowers the hip a pixel while the legs are spread, as slanted legs reach less far down. In
    // steps of pi/3 the sine is 0 or about 0.87 either way, so four of six frames are lowered.
    p.hip.y += std::fabs(s) > 0.7f ? 1.0f : 0.0f;
    // The knee folds only while the cosine is positive, roughly the half cycle in which this leg
    // swings forward, and that lifts the foot. The back leg follows the same curve half a cycle
    // later.
    p.legFront = {stride * s, -0.9f * std::fmax(0.0f, std::cos(phase - 0.6f))};
    p.legBack = {-stride * s, -0.9f * std::fmax(0.0f, std::cos(phase + kPi - 0.6f))};
    p.armFront = {armA - 0.3f * s, 0.5f};
    p.armBack = {armA + 0.3f * s, 0.5f};
    return p;
}

Image bonePile() {
    Image cell(kCell, kCell);
    Image l(kCell, kCell);
    bone(l, {12, 45}, {24, 44});
    bone(l, {22, 46}, {34, 43});
    bone(l, {15, 42}, {20, 46});
    bone(l, {28, 46}, {36, 46});
    fillEllipse(l, {24, 42}, 4, 2.5f, pal::bone[2]);
    stamp(cell, l);
    Image skull(kCell, kCell);
    // Borrows the walker's head painter so the skull matches the standing figure. It arrives
    // already shaded, hence the stamp without shading.
    skeleton().head(skull, {30, 40}, 0);
    stamp(cell, skull, false);
    return cell;
}

// --- zombie ---

Walker zombie() {
    Walker w;
    w.rig = {7, 7, 5.5f, 5.5f, 9, 7};
    w.arm = [](Image& l, Vec2 s, Vec2 e, Vec2 h, bool) {
        capsule(l, s, e, 1.9f, 1.6f, pal::khaki[1]);
        capsule(l, e, h, 1.5f, 1.4f, pal::rot[2]);
        fillCircle(l, h, 1.9f, pal::rot[2]);
    };
    w.leg = [](Image& l, Vec2 hip, Vec2 k, Vec2 f) {
        capsule(l, hip, k, 2.3f, 2.0f, pal::charcoal[1]);
        capsule(l, k, f, 2.0f, 1.6f, pal::charcoal[1]);
        capsule(l, f, f + Vec2{2.5f, 0.3f}, 1.6f, 1.4f, pal::rot[1]);
    };
    // The hem notches are cut before stamp runs, so its outline treats a cleared pixel beside
    // opaque cloth as outside and inks it.
    w.torso = [](Image& l, Vec2 hip, Vec2 s) {
        capsule(l, hip + Vec2{0, -1}, s + Vec2{0, 1}, 4.0f, 4.4f, pal::khaki[1]);
        // Torn hem and a patch.
        for (int k = 0; k < 3; ++k) l.set(static_cast<int>(hip.x - 3 + k * 3), static_cast<int>(hip.y + 2), kClear);
        fillRect(l, static_cast<int>(s.x - 2), static_cast<int>(s.y + 3), 3, 3, pal::brick[1]);
    };
    w.head = [](Image& l, Vec2 c, float mood) {
        fillEllipse(l, c + Vec2{0.5f, 0.5f}, 5.2f, 5.6f, pal::rot[2]);
        fillPoly(l, {{c.x - 6, c.y - 1}, {c.x - 2, c.y - 6.5f}, {c.x + 5, c.y - 5}, {c.x + 1, c.y - 3}, {c.x - 3, c.y + 1}},
                 pal::hair[0]);
        autoShade(l);
        const int ex = static_cast<int>(c.x + 2), ey = static_cast<int>(c.y - 1);
        fillRect(l, ex, ey, 3, 2, pal::bone[3]);
        // Above mood 0.5 the pupil sits one pixel further left and the mouth opens from one row to
        // two.
        l.set(ex + (mood > 0.5f ? 1 : 2), ey + 1, pal::red[1]);
        fillRect(l, ex, ey + 4, 3, mood > 0.5f ? 2 : 1, pal::red[0]);
        l.set(static_cast<int>(c.x - 2), static_cast<int>(c.y + 2), pal::rot[0]);
    };
    return w;
}

// --- fliers ---

Image bat(int i) {
    Image im(30, 22);
    // Wing angles go up, middle, down, middle, so four frames close the loop. The tip's y is 10 +
    // 11 * sin(a): about 1.4 at -0.9 and 16.2 at 0.6. The table allows only i from 0 to 3.
    const float flap[4] = {-0.9f, -0.2f, 0.6f, -0.2f};
    const float a = flap[i];
    Image wings(30, 22);
    for (int side : {-1, 1}) {
        const Vec2 root{15.0f + side * 2, 10};
        const Vec2 tip = root + Vec2{side * 11.0f * std::cos(a), 11.0f * std::sin(a)};
        const Vec2 mid = lerp(root, tip, 0.5f) + Vec2{0, 3.5f};
        fillPoly(wings, {root, tip, lerp(tip, mid, 0.5f) + Vec2{0, 2}, mid, lerp(mid, root, 0.5f) + Vec2{0, 2.5f},
                         root + Vec2{0, 3}},
                 pal::purple[1]);
    }
    autoShade(wings);
    outline(wings);
    over(im, wings);
    Image body(30, 22);
    fillEllipse(body, {15.5f, 11}, 4, 4.5f, pal::charcoal[1]);
    fillPoly(body, {{12, 8}, {13, 3}, {15, 7}}, pal::charcoal[1]);
    fillPoly(body, {{16, 7}, {18, 3}, {19, 8}}, pal::charcoal[1]);
    autoShade(body);
    body.set(15, 10, pal::red[3]);
    body.set(18, 10, pal::red[3]);
    body.set(16, 13, pal::white[3]);
    body.set(17, 13, pal::white[3]);
    outline(body);
    over(im, body);
    return im;
}

Image flyingHead(int i) {
    Image im(32, 32);
    // A quarter turn per frame, so four frames complete one wave and the loop closes.
    const float ph = i * kPi / 2;
    const Vec2 c{17, 17};
    Image snakes(32, 32);
    for (int k = 0; k < 7; ++k) {
        // Snakes grow out radially over the crown and the back of the head, swept backwards.
        const float rootA = -0.4f - k * 0.45f;
        const Vec2 root = c + polar(rootA, 5.5f);
        Vec2 prev = root;
        for (int s = 1; s <= 4; ++s) {
            // Each segment turns a further 0.25 rad the same way, curling the snake backwards.
            // Negative angles point up, so the roots, from -0.4 to -3.1, run from the front over
            // the crown to the back.
            const float dir = rootA - 0.25f * s;
            // Moves 2.2 px along the heading and up to 1.1 px sideways. The s term sends the wave
            // along the body; the k term keeps the snakes from moving in step.
            const Vec2 next = prev + polar(dir, 2.2f) + polar(dir + kPi / 2, std::sin(ph + s * 1.4f + k * 0.9f) * 1.1f);
            capsule(snakes, prev, next, 1.3f, 1.1f, pal::grass[2]);
            prev = next;
        }
        fillCircle(snakes, prev, 1.7f, pal::grass[1]);
        snakes.set(static_cast<int>(prev.x), static_cast<int>(prev.y), pal::gold[3]);
    }
    autoShade(snakes);
    outline(snakes);
    over(im, snakes);
    Image face(32, 32);
    shadedEllipse(face, c + Vec2{1, 0.5f}, 6.5f, 7, pal::rot, 0.25f);
    fillRect(face, 19, 14, 4, 3, pal::gold[3]);
    fillRect(face, 21, 15, 1, 2, pal::ink);
    fillRect(face, 18, 13, 5, 1, pal::rot[0]);
    fillRect(face, 20, 20, 3, 1, pal::purple[1]);
    face.set(24, 17, pal::rot[1]);
    outline(face);
    over(im, face);
    return im;
}

}  // namespace

Atlas drawEnemies() {
    Atlas a("enemies");
    // Built once and captured by reference, which works because frames calls the lambda before it
    // returns and keeps only the images.
    const Walker sk = skeleton();
    a.addClip("SkeletonWalk", frames(6, [&](int i) { return renderWalker(sk, walkPose(24, i * kPi / 3, 0.45f, 0.3f), 0); }),
              kFeet, 10, true);
    a.addClip("SkeletonAttack", frames(3, [&](int i) {
                  Pose p = base(22);
                  p.lean = i == 1 ? 0.25f : -0.1f;
                  p.legFront = {0.4f, -0.2f};
                  p.legBack = {-0.3f, 0};
                  // Front arm angles from straight down: 3.0 is nearly overhead, 1.4 almost level
                  // in front, and 0.8 follows through downwards.
                  const float swing[3] = {3.0f, 1.4f, 0.8f};
                  p.armFront = {swing[i], i == 0 ? 0.8f : 0.1f};
                  p.armBack = {-0.4f, 0.6f};
                  return renderWalker(sk, p, i == 1 ? 1.0f : 0.0f);
              }),
              kFeet, 10, false);
    a.addClip("SkeletonDeath", frames(4, [&](int i) {
                  // The last frame swaps the body for the pile, which is drawn near the bottom of
                  // the cell and so skips settle.
                  if (i == 3) return bonePile();
                  Pose p = base(24);
                  p.lean = -0.3f;
                  p.armFront = {-0.6f, 0.4f};
                  if (i >= 1) {
                      p.hip.y += 4;
                      p.legFront = {1.0f, -2.0f};
                      p.legBack = {0.6f, -1.2f};
                  }
                  if (i == 2) p.tilt = -0.7f;
                  // A lowered or tilted body no longer ends on the bottom row by itself, so settle
                  // moves the drawn pixels there and centres them.
                  return settle(renderWalker(sk, p, 0));
              }),
              kFeet, 8, false);
    a.addClip("BatFly", frames(4, bat), kCentre, 12, true);
    const Walker zb = zombie();
    a.addClip("ZombieWalk", frames(6, [&](int i) {
                  // An armA of 1.45 is close to a quarter turn from straight down, so both arms
                  // stay stretched out in front while they swing.
                  Pose p = walkPose(24, i * kPi / 3, 0.3f, 1.45f);
                  p.lean = 0.12f + 0.05f * std::sin(i * kPi / 3);
                  p.headTilt = std::sin(i * kPi / 3);
                  return renderWalker(zb, p, 0);
              }),
              kFeet, 7, true);
    a.addClip("ZombieHit", frames(2, [&](int i) {
                  Pose p = base(24);
                  p.lean = i ? -0.1f : -0.3f;
                  p.headTilt = i ? -1.0f : -2.0f;
                  p.armFront = {i ? 1.0f : 0.6f, 0.5f};
                  p.armBack = {i ? 1.2f : 0.8f, 0.5f};
                  Image im = renderWalker(zb, p, 1.0f);
                  if (i == 0) shadeAll(im, 1);
                  return im;
              }),
              kFeet, 10, false);
    a.addClip("ZombieDeath", frames(4, [&](int i) {
                  const float tilts[4] = {0.0f, -0.5f, -1.1f, -1.57f};
                  // Fall backwards from feet set far enough right for the body to stay in the cell.
                  Pose p = base(24 - 16 * tilts[i] / 1.57f);
                  p.lean = -0.25f;
                  p.armFront = {2.0f, 0.4f};
                  p.armBack = {1.8f, 0.4f};
                  // Negative tilt turns the body to the left: at -1.57, with the hip at (40, 33)
                  // and the pivot at (40, 47), the hip ends near (26, 47).
                  p.tilt = tilts[i];
                  if (i == 0) p.hip.y += 2, p.legFront = {0.6f, -1.0f};
                  return settle(renderWalker(zb, p, 1.0f));
              }),
              kFeet, 8, false);
    a.addClip("MedusaFly", frames(4, flyingHead), kCentre, 8, true);
    return a;
}

}  // namespace sg
