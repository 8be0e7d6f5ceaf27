#include "engine/physics/PointerRaycaster2D.h"

#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"

namespace engine {

RIFFRUN_REGISTER_COMPONENT(PointerRaycaster2D);

namespace {

/// Each enabled component of `e` in turn; the list is copied so a hook may add or remove some.
template <class Fn>
void Notify(Entity& e, Fn&& hook) {
  std::vector<Ref<Component>> receivers;
  for (const auto& c : e.components()) receivers.emplace_back(c.get());
  for (const Ref<Component>& ref : receivers) {
    if (Component* c = ref.get(); c && c->isActiveAndEnabled()) hook(*c);
  }
}

}  // namespace

Entity* PointerRaycaster2D::Target(Vec2 screenPixels) const {
  if (const UiSystem* ui = world().GetSystem<UiSystem>(); ui && ui->ButtonAt(screenPixels)) return nullptr;
  const Camera* camera = Camera::main();
  if (!camera) return nullptr;
  Entity* hit = Physics2D::OverlapPoint(Vec2(camera->ScreenToWorldPoint(screenPixels)), eventMask);
  if (!hit) return nullptr;
  // A collider on a child of a body is part of that body, which is what gets pressed.
  if (Rigidbody2D* body = hit->GetComponentInParent<Rigidbody2D>()) return &body->entity();
  return hit;
}

void PointerRaycaster2D::Press(Vec2 screenPixels) {
  Release();
  Entity* target = Target(screenPixels);
  if (!target) return;
  pressed_ = target;
  Notify(*target, [](Component& c) { c.OnPointerDown(); });
}

void PointerRaycaster2D::Release() {
  Entity* target = pressed_.get();
  pressed_.reset();
  if (target) Notify(*target, [](Component& c) { c.OnPointerUp(); });
}

void PointerRaycaster2D::OnUpdate() {
  // A tap within one frame reads as down this frame and up the next, so both are heard.
  if (Input::PointerDown()) Press(Input::PointerPosition());
  if (Input::PointerUp()) Release();
}

void PointerRaycaster2D::Fields(FieldVisitor& v) { v("eventMask", eventMask); }

}  // namespace engine
