#pragma once
#include <map>
#include <string>

#include "engine/core/Math.h"

namespace engine {

/// Named drawing properties of a renderer. Those the renderers act on:
///   "_FlashAmount"  0 draws the sprite as it is, 1 as a white silhouette, between blends.
///   "_Offset"       texture scroll of tiled sprites, in tiles (SetTextureOffset).
class Material {
 public:
  static constexpr const char* kFlashAmount = "_FlashAmount";
  static constexpr const char* kOffset = "_Offset";

  void SetFloat(const std::string& name, float value) { floats_[name] = value; }
  /// 0 when the property was never set.
  float GetFloat(std::string_view name) const;
  void SetVector(const std::string& name, Vec2 value) { vectors_[name] = value; }
  Vec2 GetVector(std::string_view name) const;

  void SetTextureOffset(Vec2 offset) { SetVector(kOffset, offset); }
  Vec2 textureOffset() const { return GetVector(kOffset); }

 private:
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Vec2, std::less<>> vectors_;
};

}  // namespace engine
