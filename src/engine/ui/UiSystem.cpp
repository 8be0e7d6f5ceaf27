#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/render/Display.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
Mat4 CanvasToScreen(float scale, float screenHeight) {
  Mat4 m(1.0f);
  m[0][0] = scale;
  m[1][1] = -scale;
  m[3][1] = screenHeight;
  return m;
}

bool HasRaycastTarget(const Entity& e) {
  for (const Graphic* g : e.GetComponents<Graphic>()) {
    if (g->enabled() && g->raycastTarget) return true;
  }
  return false;
}
}  // namespace

UiSystem::UiSystem(World& world, RenderSystem& render) : world_(world), render_(render) {
  render_.SetScreenPass([this](SpriteBatch& batch) { Draw(batch); });
}

std::vector<UiSystem::Node> UiSystem::Layout() const {
  std::vector<Canvas*> roots;
  for (Canvas* c : world_.FindObjectsOfType<Canvas>()) {
    // A canvas inside another one is laid out as part of it.
    const Entity* parent = c->entity().parent();
    if (c->isActiveAndEnabled() && !c->isDestroying() && !(parent && parent->GetComponentInParent<Canvas>())) {
      roots.push_back(c);
    }
  }
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  const Vec2 screen = render_.display().size();
  std::vector<Node> nodes;
  for (Canvas* c : roots) {
    const float scale = c->ScaleFor(screen);
    const Rect whole{{0, 0}, screen / scale};
    Visit(c->entity(), whole, scale, Node{nullptr, whole, scale, 1, true, nullptr, false, true}, true, nodes);
  }
  return nodes;
}

void UiSystem::Visit(Entity& e, const Rect& parent, float scale, Node inherited, bool isRoot,
                     std::vector<Node>& out) const {
  if (!e.activeInHierarchy() || e.isDestroying()) return;
  Node n = inherited;
  n.entity = &e;
  const RectTransform* layout = isRoot ? nullptr : e.GetComponent<RectTransform>();
  // An element without a RectTransform fills its parent.
  n.rect = layout ? layout->Layout(parent) : parent;
  if (const CanvasGroup* g = e.GetComponent<CanvasGroup>(); g && g->enabled()) {
    n.alpha *= g->alpha;
    n.groupsInteractable = n.groupsInteractable && g->interactable;
    n.blocksRaycasts = n.blocksRaycasts && g->blocksRaycasts;
  }
  if (Button* b = e.GetComponent<Button>(); b && b->enabled()) {
    n.button = b;
    n.buttonInteractable = b->interactable && n.groupsInteractable;
  } else {
    n.buttonInteractable = n.buttonInteractable && n.groupsInteractable;
  }
  out.push_back(n);
  for (Entity* child : e.children()) Visit(*child, n.rect, scale, n, false, out);
}

void UiSystem::Draw(SpriteBatch& batch) {
  const std::vector<Node> nodes = Layout();
  // Tints first: a button may tint a graphic drawn before it.
  for (const Node& n : nodes) {
    if (n.button && &n.button->entity() == n.entity) n.button->ApplyTint(n.groupsInteractable);
  }
  const float screenHeight = static_cast<float>(render_.display().height());
  std::vector<SpritePiece> pieces;
  for (const Node& n : nodes) {
    if (n.alpha <= 0) continue;
    UiDrawContext context{batch, CanvasToScreen(n.scale, screenHeight), n.scale, pieces};
    for (const Graphic* g : n.entity->GetComponents<Graphic>()) {
      if (g->enabled()) g->Draw(context, n.rect, n.alpha);
    }
  }
}

Button* UiSystem::ButtonAt(Vec2 screenPixels) const {
  const std::vector<Node> nodes = Layout();
  const float screenHeight = static_cast<float>(render_.display().height());
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    const Vec2 p(screenPixels.x / it->scale, (screenHeight - screenPixels.y) / it->scale);
    if (!it->blocksRaycasts || !it->rect.Contains(p) || !HasRaycastTarget(*it->entity)) continue;
    return it->buttonInteractable ? it->button : nullptr;
  }
  return nullptr;
}

Button* UiSystem::FindButtonByLabel(const std::string& label) const {
  for (const Node& n : Layout()) {
    if (n.button && &n.button->entity() == n.entity && n.buttonInteractable && n.alpha > 0 &&
        n.button->label() == label) {
      return n.button;
    }
  }
  return nullptr;
}

std::optional<PixelRect> UiSystem::ScreenRect(const Entity& entity) const {
  const float screenHeight = static_cast<float>(render_.display().height());
  for (const Node& n : Layout()) {
    if (n.entity != &entity) continue;
    const Vec2 size = n.rect.size() * n.scale;
    return PixelRect{n.rect.min.x * n.scale, screenHeight - n.rect.max.y * n.scale, size.x, size.y};
  }
  return std::nullopt;
}

void UiSystem::SetHovered(Button* button) {
  Button* old = hovered_.get();
  if (old == button) return;
  if (old) old->hovered_ = false;
  hovered_ = button;
  if (button) button->hovered_ = true;
}

void UiSystem::PointerMove(Vec2 screenPixels) { SetHovered(ButtonAt(screenPixels)); }

void UiSystem::PointerEvent(Vec2 screenPixels, bool down) {
  Button* hit = ButtonAt(screenPixels);
  SetHovered(hit);
  Button* was = pressed_.get();
  if (was) was->pressed_ = false;
  if (down) {
    pressed_ = hit;
    if (hit) hit->pressed_ = true;
    return;
  }
  pressed_.reset();
  if (was && was == hit) was->Click();
}

}  // namespace engine
