#include "engine/render/Renderer.h"

namespace engine {
namespace {
const std::shared_ptr<const Material>& DefaultMaterial() {
  static const std::shared_ptr<const Material> material = std::make_shared<Material>();
  return material;
}
}  // namespace

Material& Renderer::material() {
  if (!own_) own_ = std::make_unique<Material>(sharedMaterial());
  return *own_;
}

const Material& Renderer::sharedMaterial() const { return shared_ ? *shared_ : *DefaultMaterial(); }

void Renderer::SetSharedMaterial(std::shared_ptr<const Material> material) {
  shared_ = std::move(material);
  own_.reset();
}

void Renderer::Fields(FieldVisitor& v) {
  v("sortingLayer", sortingLayer);
  v("sortingOrder", sortingOrder);
}

Rect TransformBounds(const Rect& local, const Mat4& localToWorld) {
  const Vec2 corners[4] = {local.min, {local.max.x, local.min.y}, local.max, {local.min.x, local.max.y}};
  const Vec2 first(localToWorld * Vec4(corners[0], 0, 1));
  Rect r{first, first};
  for (int i = 1; i < 4; ++i) r.Encapsulate(Vec2(localToWorld * Vec4(corners[i], 0, 1)));
  return r;
}

}  // namespace engine
