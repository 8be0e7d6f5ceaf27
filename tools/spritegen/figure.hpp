#pragma once

#include "draw.hpp"

namespace sg {

// Segment angles measured from straight down, positive swinging towards the facing side (right).
struct Limb {
    float a = 0;  // upper segment
    float b = 0;  // lower segment relative to the upper one (knees bend negative, elbows positive)
};

struct Pose {
    Vec2 hip{16, 33};
    float lean = 0;      // torso tilt, positive = forward
    float headTilt = 0;  // extra head offset along x, pixels
    float torsoSquash = 0;
    Limb armBack{0.1f, 0.3f}, armFront{0.1f, 0.3f};
    Limb legBack{-0.05f, 0}, legFront{0.05f, 0};
    float tilt = 0;  // whole-body rotation about tiltPivot, for falls
    Vec2 tiltPivot{16, 47};
};

struct Rig {
    float thigh = 7, shin = 7, upperArm = 5, foreArm = 5, torso = 9, neck = 7;
};

struct Joints {
    Vec2 hip, shoulderB, shoulderF, head;
    Vec2 kneeB, footB, kneeF, footF;
    Vec2 elbowB, handB, elbowF, handF;
};

Vec2 downAt(float angle, float length);
// Shifts a frame's content so it is centred horizontally and rests on the cell's bottom row.
Image settle(const Image& im);
Joints solve(const Rig& rig, const Pose& pose);
// Two-bone reach: returns the elbow for a hand at target (clamped to the limb's length).
Vec2 elbowFor(Vec2 root, Vec2 target, float l1, float l2, float bend);
void reach(Joints& j, bool front, Vec2 target, const Rig& rig, float bend = 1);

// A forward-pointing foot perpendicular to the shin.
Vec2 footForward(Vec2 knee, Vec2 foot);

}  // namespace sg
