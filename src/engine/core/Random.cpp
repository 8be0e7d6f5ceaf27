/*
 * Draws numbers from two sequences held in shared state. Seed stretches one 64-bit seed into four
 * words with SplitMix and copies them to both; Next advances `state`, while RangeAside advances
 * `aside` alone. Before the first Seed, both start from the same fixed words.
 */
#include "engine/core/Random.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace engine {
namespace {

using State = std::uint32_t[4];
State state = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x12345678u};
State aside = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x12345678u};
std::optional<std::uint64_t> lastSeed;

std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint32_t Step(State& s) {
  const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
  const std::uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

/// `draw` brought into [min, max), max above min.
int InRange(std::uint32_t draw, int min, int max) {
  // Subtracted in 64 bits, since the full int range spans 4294967295, which overflows int. A draw
  // of 10 over [3, 7) gives 3 + 10 % 4 = 5.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<int>(min + static_cast<std::int64_t>(draw % span));
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
  // Saved before the loop, because SplitMix advances `seed` in place.
  lastSeed = seed;
  for (int i = 0; i < 4; i += 2) {
    const std::uint64_t v = SplitMix(seed);
    state[i] = static_cast<std::uint32_t>(v);
    state[i + 1] = static_cast<std::uint32_t>(v >> 32);
  }
  std::copy(std::begin(state), std::end(state), std::begin(aside));
}

void Random::Restart() {
  // Without an earlier Seed this does nothing, even if numbers have been drawn.
  if (lastSeed) Seed(*lastSeed);
}

std::uint32_t Random::Next() { return Step(state); }

int Random::Range(int min, int max) { return max <= min ? min : InRange(Next(), min, max); }

int Random::RangeAside(int min, int max) { return max <= min ? min : InRange(Step(aside), min, max); }

float Random::Value() {
  // 24 bits divided by 2^24 - 1 reaches both 0 and 1 exactly.
  return static_cast<float>(Next() >> 8) / static_cast<float>(0xFFFFFF);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace engine
