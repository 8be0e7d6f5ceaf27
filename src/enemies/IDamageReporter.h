#pragma once
#include "engine/core/Entity.h"

/// Whatever can be hurt decides alone what a hit means to it.
class IDamageReporter {
 public:
  virtual ~IDamageReporter() = default;
  virtual void TakeDamage(int damagePoints) = 0;

  /// The receiver of `target`: the first component on that very entity that implements the
  /// interface (not its parent's or children's), or nullptr.
  static IDamageReporter* ReceiverOf(const engine::Entity& target) {
    return target.GetComponent<IDamageReporter>();
  }
};
