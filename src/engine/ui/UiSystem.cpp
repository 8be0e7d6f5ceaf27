/*
 * Lays out the canvases into a flat list of nodes in drawing order, and bases drawing, pointer
 * hits and keyboard focus on that list. Layout is run anew for each query, so node pointers last
 * only as long as the local list they came from. Drawing walks the list forwards and hit tests
 * walk it backwards, which makes the last drawn element the first hit. Focus builds on the hit
 * test, and BeginFrame moves or renews it before it handles Submit and Cancel.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input/Input.h"
#include "engine/render/Display.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {
namespace {
// Scales and flips y, since screen pixels count downwards: at scale 2 on a screen 600 high, canvas
// point (10, 20) becomes (20, 560).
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

constexpr Color kFocusRing{1.0f, 0.85f, 0.25f, 1};
constexpr float kFocusRingPixels = 3;

bool IsUnder(const Entity& e, const Entity& ancestor) {
  for (const Entity* p = &e; p; p = p->parent()) {
    if (p == &ancestor) return true;
  }
  return false;
}

/// The world's components of class T on active entities: the UI's own, found without walking
/// every entity of the world.
template <class T>
std::vector<T*> LiveIn(World& world) {
  std::vector<T*> out;
  for (T* t : world.Live<T>().Items()) {
    if (t->entity().activeInHierarchy() && !t->entity().isDestroying()) out.push_back(t);
  }
  return out;
}

std::vector<Dropdown*> OpenDropdowns(World& world) {
  std::vector<Dropdown*> open;
  for (Dropdown* d : LiveIn<Dropdown>(world)) {
    if (d->isOpen()) open.push_back(d);
  }
  return open;
}

/// The stick or arrows as one of the four directions (y up), or zero.
Vec2 HeldDirection() {
  const float x = Input::GetAxisRaw("Horizontal");
  const float y = Input::GetAxisRaw("Vertical");
  if (x == 0 && y == 0) return {0, 0};
  // A diagonal goes to the stronger axis, and a tie goes to the horizontal one: (0.6, -0.8) gives
  // (0, -1).
  return std::abs(x) >= std::abs(y) ? Vec2(x > 0 ? 1 : -1, 0) : Vec2(0, y > 0 ? 1 : -1);
}
}  // namespace

UiSystem::UiSystem(World& world, RenderSystem& render) : world_(world), render_(render) {
  render_.SetScreenPass([this](SpriteBatch& batch) { Draw(batch); });
}

// ---- Layout ------------------------------------------------------------------------------------

std::vector<UiSystem::Node> UiSystem::Layout() const {
  const Vec2 screen = render_.display().size();
  std::vector<Layer> layers;
  for (Canvas* c : LiveIn<Canvas>(world_)) {
    // A canvas inside another one is laid out as part of it.
    const Entity* parent = c->entity().parent();
    if (c->isActiveAndEnabled() && !c->isDestroying() && !(parent && parent->GetComponentInParent<Canvas>())) {
      const float scale = c->ScaleFor(screen);
      // Dividing by the scale makes the canvas cover the screen exactly: 1600x900 at scale 2 is
      // 800x450 units.
      const Rect whole{{0, 0}, screen / scale};
      layers.push_back(
          {c->sortingOrder, &c->entity(), whole, Node{nullptr, whole, scale, 1, true, nullptr, false, true, c}, true});
    }
  }
  const auto byOrder = [](const Layer& a, const Layer& b) { return a.order < b.order; };
  // Stable, so canvases of equal order keep the order in which they were found and do not swap
  // between frames.
  std::stable_sort(layers.begin(), layers.end(), byOrder);
  std::vector<Node> nodes;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    // A copy, because the insert below may reallocate `layers`.
    const Layer layer = layers[i];
    std::vector<Layer> deferred;
    Visit(*layer.entity, layer.parent, nullptr, layer.inherited, layer.isRoot, true, nodes, deferred);
    // A nested canvas drawn by its own order comes after the layers of lower or equal order.
    for (const Layer& d : deferred) {
      // Only the layers still to come are searched. With orders 0, 5 and 10, a nested canvas of
      // order 5 found in the first goes between 5 and 10; one of order -1 comes directly after the
      // current layer.
      const auto at = std::upper_bound(layers.begin() + static_cast<std::ptrdiff_t>(i) + 1, layers.end(), d, byOrder);
      layers.insert(at, d);
    }
  }
  return nodes;
}

void UiSystem::Visit(Entity& e, const Rect& parent, const Rect* placed, Node inherited, bool isRoot,
                     bool startsLayer, std::vector<Node>& out, std::vector<Layer>& deferred) const {
  if (!e.activeInHierarchy() || e.isDestroying()) return;
  Canvas* canvas = e.GetComponent<Canvas>();
  // The canvas is put off with its parent rect and inherited state, so groups above it still apply
  // when its turn comes. `startsLayer` is true on that second visit and keeps it from being put
  // off again.
  if (!startsLayer && canvas && canvas->enabled() && canvas->overrideSorting) {
    deferred.push_back({canvas->sortingOrder, &e, parent, inherited, false});
    return;
  }
  Node n = inherited;
  n.entity = &e;
  if (startsLayer && canvas) n.canvas = canvas;
  // A root canvas takes the whole screen rect, whatever RectTransform it carries.
  const RectTransform* layout = isRoot ? nullptr : e.GetComponent<RectTransform>();
  // An element without a RectTransform fills its parent.
  n.rect = placed ? *placed : layout ? layout->Layout(parent) : parent;
  // Groups add up on the way down: alphas multiply, so 0.5 inside 0.5 gives 0.25, and one group
  // that refuses presses or raycasts decides for its whole subtree. This comes before the button
  // step, so a group on the button's own entity counts as well.
  if (const CanvasGroup* g = e.GetComponent<CanvasGroup>(); g && g->enabled()) {
    n.alpha *= g->alpha;
    n.groupsInteractable = n.groupsInteractable && g->interactable;
    n.blocksRaycasts = n.blocksRaycasts && g->blocksRaycasts;
  }
  // A button replaces the inherited one for itself and its descendants, which is how a press on
  // its label reaches it. Elements without a button keep the inherited one, but a group between
  // them and the button can still refuse the press there.
  if (Button* b = e.GetComponent<Button>(); b && b->enabled()) {
    n.button = b;
    n.buttonInteractable = b->interactable && n.groupsInteractable;
  } else {
    n.buttonInteractable = n.buttonInteractable && n.groupsInteractable;
  }
  // Parents are added before their children, so children are drawn over them and are hit first.
  out.push_back(n);
  const VerticalLayoutGroup* column = e.GetComponent<VerticalLayoutGroup>();
  if (!column || !column->enabled()) {
    for (Entity* child : e.children()) Visit(*child, n.rect, nullptr, n, false, false, out, deferred);
    return;
  }
  float top = column->FirstTop(n.rect);
  for (Entity* child : e.children()) {
    // Skipped before Place is called, so a hidden child is given no position in the column.
    if (!child->activeInHierarchy() || child->isDestroying()) continue;
    const RectTransform* own = child->GetComponent<RectTransform>();
    // The child's own layout, or the full rect without one, is what the column starts from. The
    // result goes to Visit as `placed`, which overrides the RectTransform there.
    const Rect at = column->Place(own ? own->Layout(n.rect) : n.rect, top);
    Visit(*child, n.rect, &at, n, false, false, out, deferred);
  }
}

void UiSystem::Draw(SpriteBatch& batch) {
  const std::vector<Node> nodes = Layout();
  // Tints first: a button may tint a graphic drawn before it.
  for (const Node& n : nodes) {
    // Descendants carry the button too; comparing entities picks the button's own node.
    if (n.button && &n.button->entity() == n.entity) n.button->ApplyTint(n.groupsInteractable);
  }
  const float screenHeight = static_cast<float>(render_.display().height());
  // One buffer for the whole pass, so the graphics need not each allocate their own.
  std::vector<SpritePiece> pieces;
  for (const Node& n : nodes) {
    if (n.alpha <= 0) continue;
    UiDrawContext context{batch, CanvasToScreen(n.scale, screenHeight), n.scale, pieces};
    for (const Graphic* g : n.entity->GetComponents<Graphic>()) {
      if (g->enabled()) g->Draw(context, n.rect, n.alpha);
    }
    const Button* b = n.button;
    if (b && &b->entity() == n.entity && b->focused()) {
      const Mat4 toScreen = CanvasToScreen(n.scale, screenHeight);
      // Divided by the scale so that the ring is 3 screen pixels thick on every canvas: 1.5 units
      // at scale 2. It lies just outside the rect and fades with the group alpha.
      const float w = kFocusRingPixels / n.scale;
      const Rect r{n.rect.min - Vec2(w, w), n.rect.max + Vec2(w, w)};
      const Color ring{kFocusRing.r, kFocusRing.g, kFocusRing.b, kFocusRing.a * n.alpha};
      batch.DrawRect({r.min, {r.max.x, r.min.y + w}}, toScreen, ring);
      batch.DrawRect({{r.min.x, r.max.y - w}, r.max}, toScreen, ring);
      batch.DrawRect({r.min, {r.min.x + w, r.max.y}}, toScreen, ring);
      batch.DrawRect({{r.max.x - w, r.min.y}, r.max}, toScreen, ring);
    }
  }
}

// ---- Pointer -----------------------------------------------------------------------------------

const UiSystem::Node* UiSystem::TopNodeAt(const std::vector<Node>& nodes, Vec2 screenPixels) const {
  const float screenHeight = static_cast<float>(render_.display().height());
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    // The reverse of CanvasToScreen, worked out per node because canvases may differ in scale.
    const Vec2 p(screenPixels.x / it->scale, (screenHeight - screenPixels.y) / it->scale);
    if (it->blocksRaycasts && it->rect.Contains(p) && HasRaycastTarget(*it->entity)) return &*it;
  }
  return nullptr;
}

Button* UiSystem::ButtonAt(Vec2 screenPixels) const {
  const std::vector<Node> nodes = Layout();
  const Node* top = TopNodeAt(nodes, screenPixels);
  // Only the topmost target counts. If it is a plain panel its button is null, and nothing below
  // it is tried.
  return top && top->buttonInteractable ? top->button : nullptr;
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
    // The top edge comes from max.y: with a height of 600, scale 2 and max.y 290, it is at 20
    // pixels.
    return PixelRect{n.rect.min.x * n.scale, screenHeight - n.rect.max.y * n.scale, size.x, size.y};
  }
  return std::nullopt;
}

void UiSystem::SetHovered(Button* button) {
  Button* old = hovered_.get();
  // Leaving early when nothing changed makes repeated moves over one button cheap; otherwise the
  // old flag is cleared before the new one is set, so at most one button is marked from here.
  if (old == button) return;
  if (old) old->hovered_ = false;
  hovered_ = button;
  if (button) button->hovered_ = true;
}

void UiSystem::CloseDropdownsNotOwning(const Button* hit) {
  for (Dropdown* d : OpenDropdowns(world_)) {
    if (!d->Owns(hit)) d->Hide();
  }
}

void UiSystem::PointerMove(Vec2 screenPixels) {
  if (Blocked()) return;
  SetHovered(ButtonAt(screenPixels));
}

void UiSystem::PointerEvent(Vec2 screenPixels, bool down) {
  if (Blocked()) return;
  Button* hit = ButtonAt(screenPixels);
  SetHovered(hit);
  Button* was = pressed_.get();
  // Both a press and a release end the earlier press, so a second press without a release leaves
  // no button stuck as pressed.
  if (was) was->pressed_ = false;
  if (down) {
    // Comes before SetFocus: an open dropdown limits FocusableButtons to its options, so a button
    // outside it would be refused the focus.
    CloseDropdownsNotOwning(hit);
    pressed_ = hit;
    if (hit) {
      hit->pressed_ = true;
      // The focus follows a press, so the keyboard goes on from the button last used.
      SetFocus(hit);
    }
    return;
  }
  // The press is forgotten before Click runs, so nothing the click sets off finds it still
  // pending. Releasing over another button, or over none, clicks nothing.
  pressed_.reset();
  if (was && was == hit) was->Click();
}

// ---- Keyboard and gamepad ----------------------------------------------------------------------

std::vector<UiSystem::Focusable> UiSystem::FocusableButtons() const {
  const std::vector<Node> nodes = Layout();
  const float screenHeight = static_cast<float>(render_.display().height());
  std::vector<Focusable> all;
  for (const Node& n : nodes) {
    if (!n.button || &n.button->entity() != n.entity || !n.buttonInteractable || n.alpha <= 0) continue;
    // Only what the pointer could press: a panel over it shields it from the keyboard too.
    const Vec2 centre = n.rect.center() * n.scale;
    // `centre` has y up while TopNodeAt expects y down, hence the flip.
    const Node* top = TopNodeAt(nodes, {centre.x, screenHeight - centre.y});
    // The buttons are compared, not the entities, because the topmost target at the centre is
    // often the button's own label.
    if (top && top->button == n.button && top->buttonInteractable) all.push_back({n.button, n.canvas, centre});
  }
  // An open dropdown keeps the focus among its options.
  for (Dropdown* d : OpenDropdowns(world_)) {
    std::vector<Focusable> options;
    for (const Focusable& f : all) {
      if (IsUnder(f.button->entity(), *d->list())) options.push_back(f);
    }
    // A dropdown without a reachable option does not trap the focus; the next open one, or the
    // full list, is used.
    if (!options.empty()) return options;
  }
  return all;
}

void UiSystem::Focus(const Focusable* target) {
  Button* button = target ? target->button : nullptr;
  if (Button* old = focused_.get(); old && old != button) old->focused_ = false;
  focused_ = button;
  if (!button) return;
  button->focused_ = true;
  // Each canvas remembers its last focused button, which Refocus returns to when that canvas is
  // topmost again.
  if (target->canvas) target->canvas->lastFocused_ = button;
}

const UiSystem::Focusable* UiSystem::Refocus(const std::vector<Focusable>& focusable) {
  const auto find = [&](const Button* b) -> const Focusable* {
    for (const Focusable& f : focusable) {
      if (b && f.button == b) return &f;
    }
    return nullptr;
  };
  // A focus that is still reachable stays put, so calling this every frame does not move it.
  if (const Focusable* current = find(focused_.get())) return current;
  if (focusable.empty()) {
    Focus(nullptr);
    return nullptr;
  }
  // The topmost canvas takes it: back where it was there, or its chosen first button, or the
  // first button it lays out.
  Canvas* top = focusable.back().canvas;
  const Focusable* chosen = nullptr;
  if (top) chosen = find(top->lastFocused_.get());
  if (!chosen && top) chosen = find(top->firstSelected.get());
  for (const Focusable& f : focusable) {
    // The last entry itself matches `top`, so a non-empty list always yields a choice.
    if (!chosen && f.canvas == top) chosen = &f;
  }
  Focus(chosen);
  // The result points into the caller's vector, which therefore has to outlive it.
  return chosen;
}

Button* UiSystem::focused() {
  const std::vector<Focusable> focusable = FocusableButtons();
  const Focusable* f = Refocus(focusable);
  return f ? f->button : nullptr;
}

bool UiSystem::SetFocus(Button* button) {
  const std::vector<Focusable> focusable = FocusableButtons();
  // Looking the button up in the fresh list turns down one that is hidden, shielded or not
  // interactable.
  for (const Focusable& f : focusable) {
    if (f.button == button) {
      Focus(&f);
      return true;
    }
  }
  return false;
}

bool UiSystem::Navigate(Vec2 direction) {
  const std::vector<Focusable> focusable = FocusableButtons();
  const Focusable* from = Refocus(focusable);
  if (!from || direction == Vec2(0, 0)) return false;
  const Vec2 dir = glm::normalize(direction);
  // The nearest button that way, straying sideways counting double.
  const Focusable* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (const Focusable& f : focusable) {
    const Vec2 d = f.centre - from->centre;
    const float along = glm::dot(d, dir);
    // Buttons behind, level with or within half a pixel of the current one do not count as lying
    // that way.
    if (f.button == from->button || along <= 0.5f) continue;
    const float aside = std::abs(d.x * dir.y - d.y * dir.x);
    // Going right, a button at (100, 0) scores 100 and one at (60, 30) scores 60 + 2 * 30 = 120,
    // so the straight one wins although the other is nearer. On a tie the one laid out first is
    // kept.
    const float score = along + 2 * aside;
    if (score < bestScore) {
      bestScore = score;
      best = &f;
    }
  }
  if (!best) return false;
  Focus(best);
  return true;
}

bool UiSystem::Submit() {
  // focused() renews the focus first, so a button that has since gone or been covered is not
  // clicked.
  Button* button = focused();
  if (!button) return false;
  button->Click();
  return true;
}

bool UiSystem::Cancel() {
  if (!AnswerCancel()) return false;
  cancelAnsweredFrame_ = world_.clock().frameCount;
  return true;
}

// Until a first Cancel is answered the optional is empty, and an empty optional equals no frame
// number.
bool UiSystem::CancelAnsweredThisFrame() const { return cancelAnsweredFrame_ == world_.clock().frameCount; }

bool UiSystem::AnswerCancel() {
  const std::vector<Dropdown*> open = OpenDropdowns(world_);
  // Dropdowns answer before the canvas, and one Cancel closes all that are open.
  if (!open.empty()) {
    for (Dropdown* d : open) d->Hide();
    return true;
  }
  const std::vector<Focusable> focusable = FocusableButtons();
  const Focusable* f = Refocus(focusable);
  Canvas* canvas = f ? f->canvas : nullptr;
  if (!canvas) return false;
  // A handler takes precedence; `cancelButton` is looked at only when there is none.
  if (canvas->onCancel) {
    // Copied first: the handler may close the canvas that holds it.
    const std::function<void()> handler = canvas->onCancel;
    handler();
    return true;
  }
  if (Button* button = canvas->cancelButton.get(); button && button->isActiveAndEnabled() && button->interactable) {
    button->Click();
    return true;
  }
  return false;
}

void UiSystem::BeginFrame() {
  if (Blocked()) return;
  const Vec2 direction = HeldDirection();
  const double now = world_.clock().unscaledTime;
  bool move = false;
  // A new direction moves at once and starts the long delay. Held from time 10, it moves at 10,
  // then from 10.4, then about every 0.12 seconds, each on the first frame that reaches the time.
  // Letting go also lands here, but moves nothing.
  if (direction != heldDirection_) {
    heldDirection_ = direction;
    move = direction != Vec2(0, 0);
    nextRepeat_ = now + kRepeatDelay;
  } else if (direction != Vec2(0, 0) && now + 1e-9 >= nextRepeat_) {
    move = true;
    nextRepeat_ = now + kRepeatInterval;
  }
  if (move) {
    Navigate(direction);
  } else {
    // Even without input the focus is renewed, so a button that went away is replaced this frame.
    // Navigate does the same on its own path.
    focused();
  }
  // Handled after the move, so a direction and a press in one frame act on the newly focused
  // button. Submit and Jump together still press once.
  if (Input::GetButtonDown("Submit") || Input::GetButtonDown("Jump")) Submit();
  if (Input::GetButtonDown("Cancel")) Cancel();
}

}  // namespace engine
