/*
 * Finds a colour in the ramps by its RGB value and moves it along, stopping at the darkest and
 * lightest step.
 */
#include "palette.hpp"

#include <algorithm>

namespace sg {

Rgba shadeStep(Rgba c, int steps) {
    // Ramp entries are opaque, so alpha is set aside for the comparison and put back on the
    // result.
    const Rgba opaque = withAlpha(c, 255);
    for (const NamedRamp& named : kRamps) {
        const Ramp& r = *named.ramp;
        for (int i = 0; i < 4; ++i) {
            if (r[static_cast<std::size_t>(i)] == opaque) {
                const int j = std::clamp(i + steps, 0, 3);
                return withAlpha(r[static_cast<std::size_t>(j)], c.a);
            }
        }
    }
    return c;
}

}  // namespace sg
