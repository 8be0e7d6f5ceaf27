/*
 * Defines the fixed colours that the sprites are painted with and the table that lets shading find
 * its way between them. Painters pick a tone such as pal::skin[2], and shadeStep later searches
 * kRamps for that exact value to find its lighter or darker neighbour. Colours therefore have to
 * be taken from here unchanged: a mixed or hand-made one that matches no entry gets no shading.
 */
#pragma once

#include <array>
#include <string_view>

#include "image.hpp"

namespace sg {

// Every material is a 4-step ramp, darkest first; index 2 is the base tone.
using Ramp = std::array<Rgba, 4>;

namespace pal {
// Stands outside the ramps on purpose of use: shadeStep finds no match and returns it as it is, so
// dark lines drawn in it don't change with the light.
inline constexpr Rgba ink = rgb(20, 16, 28);

// The order within a ramp is what gives a step its meaning. From the base tone skin[2], one step
// down gives 190, 112, 80 and one step up gives 250, 206, 166; a second step up stays there.
inline constexpr Ramp skin{rgb(134, 72, 56), rgb(190, 112, 80), rgb(232, 160, 118), rgb(250, 206, 166)};
inline constexpr Ramp hair{rgb(46, 28, 26), rgb(78, 46, 36), rgb(112, 70, 48), rgb(150, 100, 66)};
inline constexpr Ramp charcoal{rgb(44, 40, 62), rgb(70, 64, 96), rgb(102, 96, 134), rgb(140, 134, 170)};
inline constexpr Ramp denim{rgb(34, 52, 98), rgb(52, 82, 146), rgb(80, 120, 190), rgb(124, 164, 222)};
inline constexpr Ramp red{rgb(110, 22, 34), rgb(168, 38, 44), rgb(218, 64, 56), rgb(246, 118, 90)};
// The top step is already full white, so highlights drawn with white[3] can't get lighter, only
// darker.
inline constexpr Ramp white{rgb(150, 146, 160), rgb(196, 194, 204), rgb(232, 232, 236), rgb(255, 255, 255)};
inline constexpr Ramp wood{rgb(74, 42, 26), rgb(116, 68, 38), rgb(160, 102, 56), rgb(200, 142, 84)};
inline constexpr Ramp dirt{rgb(70, 44, 34), rgb(104, 66, 46), rgb(140, 92, 60), rgb(172, 124, 82)};
inline constexpr Ramp grass{rgb(28, 84, 52), rgb(44, 128, 56), rgb(92, 176, 64), rgb(156, 216, 92)};
inline constexpr Ramp stone{rgb(60, 62, 78), rgb(92, 96, 112), rgb(130, 134, 148), rgb(172, 176, 186)};
inline constexpr Ramp brick{rgb(96, 38, 36), rgb(140, 58, 46), rgb(180, 84, 62), rgb(210, 124, 92)};
inline constexpr Ramp castle{rgb(42, 36, 64), rgb(66, 58, 92), rgb(96, 88, 124), rgb(132, 124, 160)};
inline constexpr Ramp alien{rgb(20, 60, 70), rgb(32, 96, 104), rgb(56, 140, 142), rgb(112, 196, 188)};
inline constexpr Ramp steel{rgb(64, 72, 90), rgb(104, 114, 134), rgb(150, 160, 178), rgb(204, 212, 224)};
inline constexpr Ramp gold{rgb(122, 74, 20), rgb(186, 122, 28), rgb(236, 182, 50), rgb(255, 232, 120)};
inline constexpr Ramp fire{rgb(150, 30, 20), rgb(226, 86, 24), rgb(252, 168, 40), rgb(255, 236, 150)};
inline constexpr Ramp bone{rgb(120, 110, 96), rgb(170, 160, 140), rgb(214, 206, 184), rgb(244, 240, 226)};
inline constexpr Ramp rot{rgb(48, 78, 48), rgb(78, 114, 64), rgb(116, 152, 84), rgb(160, 190, 116)};
inline constexpr Ramp water{rgb(24, 54, 110), rgb(36, 90, 160), rgb(64, 140, 210), rgb(140, 200, 240)};
inline constexpr Ramp ice{rgb(70, 120, 170), rgb(120, 180, 220), rgb(180, 224, 244), rgb(236, 250, 255)};
inline constexpr Ramp purple{rgb(54, 22, 72), rgb(92, 36, 116), rgb(140, 64, 170), rgb(190, 120, 220)};
inline constexpr Ramp pink{rgb(140, 40, 90), rgb(200, 70, 130), rgb(240, 120, 170), rgb(255, 180, 210)};
inline constexpr Ramp blond{rgb(150, 100, 30), rgb(200, 150, 40), rgb(240, 200, 70), rgb(255, 236, 140)};
inline constexpr Ramp robot{rgb(30, 96, 50), rgb(50, 150, 70), rgb(100, 200, 90), rgb(170, 236, 140)};
inline constexpr Ramp night{rgb(14, 16, 40), rgb(26, 30, 66), rgb(40, 50, 100), rgb(70, 84, 140)};
inline constexpr Ramp sky{rgb(90, 150, 220), rgb(120, 180, 236), rgb(160, 208, 246), rgb(210, 236, 255)};
// Nearly as dark as ink but part of a ramp, so these tones do change when a layer is shaded.
inline constexpr Ramp suit{rgb(26, 26, 36), rgb(44, 44, 58), rgb(66, 66, 84), rgb(96, 96, 118)};
inline constexpr Ramp tan{rgb(92, 50, 34), rgb(138, 84, 54), rgb(184, 124, 82), rgb(220, 170, 124)};
inline constexpr Ramp khaki{rgb(120, 92, 56), rgb(164, 130, 82), rgb(206, 176, 120), rgb(236, 216, 168)};
}  // namespace pal

// Points at a ramp instead of copying it, so the table can't drift from the colours above.
// shadeStep follows the pointer without a null test, so it has to be set.
struct NamedRamp {
    std::string_view name;
    const Ramp* ramp;
};

// The search list for shadeStep. A ramp that is defined above but not entered here can still be
// painted with, yet its colours would stay flat under shading. The search stops at the first
// match, so a colour present in two ramps would follow the one listed first. The array's length is
// deduced, so adding an entry is enough.
inline constexpr std::array kRamps{
    NamedRamp{"skin", &pal::skin},     NamedRamp{"hair", &pal::hair},     NamedRamp{"charcoal", &pal::charcoal},
    NamedRamp{"denim", &pal::denim},   NamedRamp{"red", &pal::red},       NamedRamp{"white", &pal::white},
    NamedRamp{"wood", &pal::wood},     NamedRamp{"dirt", &pal::dirt},     NamedRamp{"grass", &pal::grass},
    NamedRamp{"stone", &pal::stone},   NamedRamp{"brick", &pal::brick},   NamedRamp{"castle", &pal::castle},
    NamedRamp{"alien", &pal::alien},   NamedRamp{"steel", &pal::steel},   NamedRamp{"gold", &pal::gold},
    NamedRamp{"fire", &pal::fire},     NamedRamp{"bone", &pal::bone},     NamedRamp{"rot", &pal::rot},
    NamedRamp{"water", &pal::water},   NamedRamp{"ice", &pal::ice},       NamedRamp{"purple", &pal::purple},
    NamedRamp{"pink", &pal::pink},     NamedRamp{"blond", &pal::blond},   NamedRamp{"robot", &pal::robot},
    NamedRamp{"night", &pal::night},   NamedRamp{"sky", &pal::sky},       NamedRamp{"suit", &pal::suit},
    NamedRamp{"khaki", &pal::khaki},   NamedRamp{"tan", &pal::tan},
};

// Moves a palette colour up (lighter) or down its ramp; colours outside the palette are returned unchanged.
Rgba shadeStep(Rgba c, int steps);

}  // namespace sg
