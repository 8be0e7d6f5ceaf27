#include "engine/core/Random.h"

#include <optional>

namespace engine {
namespace {

std::uint32_t state[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x12345678u};
std::optional<std::uint64_t> lastSeed;

std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
  lastSeed = seed;
  for (int i = 0; i < 4; i += 2) {
    const std::uint64_t v = SplitMix(seed);
    state[i] = static_cast<std::uint32_t>(v);
    state[i + 1] = static_cast<std::uint32_t>(v >> 32);
  }
}

void Random::Restart() {
  if (lastSeed) Seed(*lastSeed);
}

std::uint32_t Random::Next() {
  const std::uint32_t result = Rotl(state[1] * 5, 7) * 9;
  const std::uint32_t t = state[1] << 9;
  state[2] ^= state[0];
  state[3] ^= state[1];
  state[1] ^= state[2];
  state[0] ^= state[3];
  state[2] ^= t;
  state[3] = Rotl(state[3], 11);
  return result;
}

int Random::Range(int min, int max) {
  if (max <= min) {
    return min;
  }
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<int>(min + static_cast<std::int64_t>(Next() % span));
}

float Random::Value() {
  // 24 bits divided by 2^24 - 1 reaches both 0 and 1 exactly.
  return static_cast<float>(Next() >> 8) / static_cast<float>(0xFFFFFF);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace engine
