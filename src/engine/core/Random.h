#pragma once
#include <cstdint>

namespace engine {

/// A seeded generator of its own (xoshiro128**), so a seed gives the same numbers on every
/// standard library.
class Random {
 public:
  static void Seed(std::uint64_t seed);
  /// Starts both sequences of the last seed over, as if it had just been given.
  static void Restart();
  /// An integer in [min, max): never yields `max`. Yields `min` when max <= min.
  static int Range(int min, int max);
  /// Like Range, from a second sequence of the same seed, for choices outside play (which
  /// advertisement comes up): drawing one leaves the numbers the game plays with as they were.
  static int RangeAside(int min, int max);
  /// A float in [min, max]: either end may come out.
  static float Range(float min, float max);
  /// A float in [0, 1].
  static float Value();

 private:
  static std::uint32_t Next();
};

}  // namespace engine
