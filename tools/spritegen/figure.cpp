/*
 * Turns limb angles into joint positions and adjusts finished poses or images. The solver works
 * outwards from the hip to shoulders, head and limbs, adding one segment vector at a time. An arm
 * in its result can then be bent towards a target, which overwrites that elbow and hand. Settling
 * works on drawn pixels instead, so it comes after rendering.
 */
#include "figure.hpp"

#include <algorithm>
#include <cmath>

namespace sg {

Vec2 downAt(float angle, float length) { return {std::sin(angle) * length, std::cos(angle) * length}; }

Joints solve(const Rig& rig, const Pose& p) {
    Joints j;
    j.hip = p.hip;
    const Vec2 up = downAt(p.lean + kPi, 1.0f);
    const Vec2 shoulder = p.hip + up * (rig.torso - p.torsoSquash);
    j.shoulderB = shoulder + Vec2{-1, 0};
    j.shoulderF = shoulder + Vec2{1, 0};
    j.head = shoulder + up * (rig.neck - p.torsoSquash * 0.5f) + Vec2{p.headTilt, 0};
    auto leg = [&](const Limb& l, Vec2 root, Vec2& knee, Vec2& foot) {
        knee = root + downAt(l.a, rig.thigh);
        foot = knee + downAt(l.a + l.b, rig.shin);
    };
    leg(p.legBack, p.hip + Vec2{-1, 0}, j.kneeB, j.footB);
    leg(p.legFront, p.hip + Vec2{1, 0}, j.kneeF, j.footF);
    auto arm = [&](const Limb& l, Vec2 root, Vec2& elbow, Vec2& hand) {
        elbow = root + downAt(l.a, rig.upperArm);
        hand = elbow + downAt(l.a + l.b, rig.foreArm);
    };
    arm(p.armBack, j.shoulderB, j.elbowB, j.handB);
    arm(p.armFront, j.shoulderF, j.elbowF, j.handF);
    // Runs last, on finished positions, so the whole figure turns as one rigid body and segment
    // lengths are kept.
    if (p.tilt != 0)
        for (Vec2* v : {&j.hip, &j.shoulderB, &j.shoulderF, &j.head, &j.kneeB, &j.footB, &j.kneeF, &j.footF, &j.elbowB,
                        &j.handB, &j.elbowF, &j.handF})
            *v = p.tiltPivot + rotate(*v - p.tiltPivot, p.tilt);
    return j;
}

Image settle(const Image& im) {
    int x0 = im.width(), x1 = -1, y1 = -1;
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x)
            if (im.solid(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y1 = std::max(y1, y);
    Image out(im.width(), im.height());
    if (x1 < 0) return out;
    // For content in columns 10 to 29 of a 48 px cell the shift is (48 - 20) / 2 - 10 = 4; a
    // lowest row of 45 moves down by 2.
    over(out, im, (im.width() - (x1 - x0 + 1)) / 2 - x0, im.height() - 1 - y1);
    return out;
}

Vec2 elbowFor(Vec2 root, Vec2 target, float l1, float l2, float bend) {
    const Vec2 d = target - root;
    const float dist = std::clamp(std::hypot(d.x, d.y), 0.01f, l1 + l2 - 0.01f);
    const float base = std::atan2(d.y, d.x);
    // Law of cosines for the angle at the root: segments of 5 and a distance of 6 give 0.6. The
    // clamp covers targets too close for the two segments to meet. The sign of bend picks the
    // elbow's side.
    const float cosA = std::clamp((l1 * l1 + dist * dist - l2 * l2) / (2 * l1 * dist), -1.0f, 1.0f);
    return root + polar(base + bend * std::acos(cosA), l1);
}

void reach(Joints& j, bool front, Vec2 target, const Rig& rig, float bend) {
    Vec2& root = front ? j.shoulderF : j.shoulderB;
    Vec2& elbow = front ? j.elbowF : j.elbowB;
    Vec2& hand = front ? j.handF : j.handB;
    elbow = elbowFor(root, target, rig.upperArm, rig.foreArm, bend);
    const Vec2 d = target - elbow;
    const float len = std::max(0.01f, std::hypot(d.x, d.y));
    hand = elbow + d * (std::min(len, rig.foreArm) / len);
}

Vec2 footForward(Vec2 knee, Vec2 foot) {
    const Vec2 d = foot - knee;
    const float len = std::max(0.01f, std::hypot(d.x, d.y));
    // For a shin pointing straight down, (0, 1), this gives (1, 0), a foot pointing right.
    return Vec2{-d.y, d.x} * (-1.0f / len);
}

}  // namespace sg
