/*
 * Turns finger contacts, script commands and fed button states into on-screen buttons and a
 * horizontal d-pad. Press ties a contact to a shown control in owners_, and Drag and Release
 * follow that tie. These calls gather input; Update folds it into the controls' states, picks the
 * d-pad value and runs the subscribers, and the queries and Draw read what it settled. Contacts
 * are tested against the screen size last set, which Draw also sets. The TouchControls functions
 * forward to the current InputSystem's overlay and have no effect without one.
 */
#include "engine/input/TouchControls.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/input/InputSystem.h"

namespace engine {
namespace {

// Controls are told apart by their index in controls_: CircleOf and Draw switch on it, so
// reordering that list means changing both.
constexpr std::size_t kDPadIndex = 0;
// The d-pad reaches full deflection this far from its centre, as a share of its radius, and
// ignores a small wobble around the centre.
constexpr float kDPadReach = 0.6f;
constexpr float kDPadDeadZone = 0.15f;

// Alphas of a control's parts. Mesh draws in white, so opacity alone sets a pressed control apart
// from an idle one.
struct Shade {
  Uint8 fill;
  Uint8 rim;
  Uint8 glyph;
};
constexpr Shade kIdle{70, 140, 170};
constexpr Shade kPressed{130, 200, 230};

/// Triangles for SDL_RenderGeometry, gathered for a single call.
class Mesh {
 public:
  void Triangle(Vec2 a, Vec2 b, Vec2 c, Uint8 alpha) {
    for (Vec2 p : {a, b, c}) {
      vertices_.push_back({{p.x, p.y}, {255, 255, 255, alpha}, {0, 0}});
    }
  }
  void Disc(Vec2 centre, float radius, Uint8 alpha) { Ring(centre, 0, radius, alpha); }
  /// The band between two radii; an inner radius of 0 fills the circle.
  void Ring(Vec2 centre, float inner, float outer, Uint8 alpha) {
    constexpr int kSegments = 48;
    for (int i = 0; i < kSegments; ++i) {
      const float a0 = 2 * glm::pi<float>() * static_cast<float>(i) / kSegments;
      const float a1 = 2 * glm::pi<float>() * static_cast<float>(i + 1) / kSegments;
      const Vec2 d0{std::cos(a0), std::sin(a0)};
      const Vec2 d1{std::cos(a1), std::sin(a1)};
      // With an inner radius of 0 this triangle is already the full slice; the second one would
      // have two corners at the centre and no area.
      Triangle(centre + d0 * outer, centre + d1 * outer, centre + d0 * inner, alpha);
      if (inner > 0) Triangle(centre + d1 * outer, centre + d1 * inner, centre + d0 * inner, alpha);
    }
  }
  /// An arrow head pointing along `direction` (a unit vector), centred on `centre`.
  void Arrow(Vec2 centre, Vec2 direction, float size, Uint8 alpha) {
    const Vec2 side{-direction.y, direction.x};
    Triangle(centre + direction * size, centre - direction * (size * 0.6f) + side * size,
             centre - direction * (size * 0.6f) - side * size, alpha);
  }
  void Render(SDL_Renderer* renderer) const {
    if (vertices_.empty()) return;
    SDL_RenderGeometry(renderer, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                       nullptr, 0);
  }

 private:
  std::vector<SDL_Vertex> vertices_;
};

TouchOverlay* Overlay() {
  InputSystem* input = InputSystem::Current();
  return input ? &input->touch() : nullptr;
}

}  // namespace

bool TouchOverlay::IsButton(std::string_view name) {
  return name == "Jump" || name == "Fire1" || name == "Pause" || name == "leftButton" || name == "rightButton";
}

std::string_view TouchOverlay::Describe(std::string_view name) {
  if (name == kDPad) return "the arrows on the left";
  if (name == "Jump") return "the arrow button on the right";
  if (name == "Fire1") return "the round button on the right";
  if (name == "leftButton") return "the left corner button";
  if (name == "rightButton") return "the right corner button";
  if (name == "Pause") return "the pause button in the top corner";
  return "";
}

TouchOverlay::Control* TouchOverlay::Find(std::string_view name) {
  for (Control& c : controls_) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

const TouchOverlay::Control* TouchOverlay::Find(std::string_view name) const {
  for (const Control& c : controls_) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

void TouchOverlay::SetVisible(bool visible) {
  visible_ = visible;
  DropHiddenContacts();
}

void TouchOverlay::SetFootButtonsVisible(bool visible) {
  footVisible_ = visible;
  DropHiddenContacts();
}

void TouchOverlay::SetCovered(bool covered) {
  covered_ = covered;
  DropHiddenContacts();
}

// Keeps a hidden control from staying held by a finger still on the glass. The contact is
// forgotten, so its later Drag and Release return false. Script holds and a press already noted
// are kept.
void TouchOverlay::DropHiddenContacts() {
  for (auto it = owners_.begin(); it != owners_.end();) {
    Control& c = controls_[it->second];
    if (Shown(c)) {
      ++it;
      continue;
    }
    // contacts must equal the number of entries in owners_ that point at the control, so the two
    // change together.
    --c.contacts;
    it = owners_.erase(it);
  }
  if (controls_[kDPadIndex].contacts == 0) touchDPad_ = 0;
}

void TouchOverlay::SetScreenSize(int width, int height) {
  // At least 1 by 1, so that the d-pad's radius is not zero when SteerDPad divides by it.
  screen_ = {static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1))};
}

// On a 1000 by 500 screen u is 500 and margin 25: the d-pad gets radius 75 at (100, 290), Jump
// radius 50 at (925, 290) and leftButton radius 40 at (65, 435).
TouchOverlay::Circle TouchOverlay::CircleOf(std::size_t index) const {
  // Sized by the short side so the controls keep their shape on any screen; the thumbs rest
  // a little below the middle of each side, the foot buttons sit in the corners.
  const float w = screen_.x;
  const float h = screen_.y;
  const float u = std::min(w, h);
  const float margin = 0.05f * u;
  const float thumbY = h - 0.42f * u;
  switch (index) {
    case kDPadIndex: {
      const float r = 0.15f * u;
      return {{margin + r, thumbY}, r};
    }
    case 1: {  // Jump
      const float r = 0.10f * u;
      return {{w - margin - r, thumbY}, r};
    }
    case 2: {  // Fire1, down and in from Jump
      const float r = 0.10f * u;
      return {{w - margin - r - 0.26f * u, h - 0.28f * u}, r};
    }
    case 3: {  // leftButton
      const float r = 0.08f * u;
      return {{margin + r, h - margin - r}, r};
    }
    case 4: {  // rightButton
      const float r = 0.08f * u;
      return {{w - margin - r, h - margin - r}, r};
    }
    default: {  // Pause, out of the thumbs' way
      const float r = 0.06f * u;
      return {{w - margin - r, margin + r}, r};
    }
  }
}

std::optional<TouchOverlay::Circle> TouchOverlay::Layout(std::string_view name) const {
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    if (controls_[i].name == name && Shown(controls_[i])) return CircleOf(i);
  }
  return std::nullopt;
}

void TouchOverlay::SteerDPad(Vec2 position) {
  const Circle c = CircleOf(kDPadIndex);
  // Only the horizontal offset counts. With a radius of 75, full deflection is 45 pixels out: 30
  // pixels give 0.67 before the dead zone, and 60 are clamped to 1.
  const float offset = std::clamp((position.x - c.centre.x) / (kDPadReach * c.radius), -1.0f, 1.0f);
  touchDPad_ = ApplyDeadZone(offset, kDPadDeadZone);
}

bool TouchOverlay::Press(std::int64_t contact, Vec2 position) {
  // A second press of the same contact is taken but not counted, or one release would leave the
  // control held.
  if (owners_.contains(contact)) return true;
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    Control& c = controls_[i];
    if (!Shown(c)) continue;
    const Circle circle = CircleOf(i);
    if (glm::length(position - circle.centre) > circle.radius) continue;
    owners_[contact] = i;
    ++c.contacts;
    // Kept until the next Update even if the finger lifts first, so a quick tap still reaches the
    // state.
    c.pressed = true;
    if (i == kDPadIndex) SteerDPad(position);
    return true;
  }
  return false;
}

// The contact stays with the control it pressed, even outside the circle; sliding onto another
// control does not press that one.
bool TouchOverlay::Drag(std::int64_t contact, Vec2 position) {
  const auto it = owners_.find(contact);
  if (it == owners_.end()) return false;
  if (it->second == kDPadIndex) SteerDPad(position);
  return true;
}

bool TouchOverlay::Release(std::int64_t contact) {
  const auto it = owners_.find(contact);
  if (it == owners_.end()) return false;
  Control& c = controls_[it->second];
  --c.contacts;
  // With two fingers on the d-pad, the last steered value stays until both are up.
  if (it->second == kDPadIndex && c.contacts == 0) touchDPad_ = 0;
  owners_.erase(it);
  return true;
}

// Script input works on hidden controls too and holds until ScriptRelease. A name that no control
// has is ignored.
void TouchOverlay::ScriptPress(std::string_view name) {
  if (Control* c = Find(name)) {
    c->scriptHeld = true;
    c->pressed = true;
  }
}

void TouchOverlay::ScriptRelease(std::string_view name) {
  if (Control* c = Find(name)) c->scriptHeld = false;
}

void TouchOverlay::ScriptTap(std::string_view name) {
  if (Control* c = Find(name)) c->pressed = true;
}

// Kept apart from the touch value and not reset by Update, so it lasts until the script sets
// another.
void TouchOverlay::ScriptDPad(float value) { scriptDPad_ = std::clamp(value, -1.0f, 1.0f); }

// Calls between two updates add up, and Update clears them, so a source that is still held has to
// be fed again for each update.
void TouchOverlay::Feed(std::string_view name, bool held, bool pressed) {
  if (Control* c = Find(name)) {
    c->fedHeld = c->fedHeld || held;
    c->pressed = c->pressed || pressed;
  }
}

void TouchOverlay::Update() {
  for (Control& c : controls_) {
    // All states settle before the first callback runs, so a callback sees the new state of the
    // other controls too.
    c.state.Update(c.contacts > 0 || c.scriptHeld || c.fedHeld, c.pressed);
    c.pressed = false;
    c.fedHeld = false;
  }
  // The stronger value wins, not the sum, and touch wins a tie: touch 0.5 with script -0.8 gives
  // -0.8.
  dpad_ = std::abs(touchDPad_) >= std::abs(scriptDPad_) ? touchDPad_ : scriptDPad_;

  // A callback may subscribe or unsubscribe; only those subscribed before it ran are called.
  std::vector<int> ids;
  for (const auto& [id, s] : subscriptions_) ids.push_back(id);
  for (int id : ids) {
    const auto it = subscriptions_.find(id);
    // An earlier callback may have removed this subscription.
    if (it == subscriptions_.end()) continue;
    const ButtonState& state = controls_[it->second.control].state;
    // A copy, because a callback that unsubscribes itself would otherwise destroy the function
    // while it runs. The press is tested first, so onUp is not called for a state that is also
    // down.
    const Callback call = state.down() ? it->second.onPress
                          : state.up() ? it->second.onUp
                                       : nullptr;
    if (call) call();
  }
}

float TouchOverlay::GetAxis(std::string_view name) const { return name == kDPad ? dpad_ : 0; }

// Reads the state settled by the last Update, so the answer does not change between updates,
// whatever contacts arrive. WentDown and WentUp work the same way.
bool TouchOverlay::IsPressed(std::string_view name) const {
  const Control* c = Find(name);
  return c && c->state.held();
}

bool TouchOverlay::WentDown(std::string_view name) const {
  const Control* c = Find(name);
  return c && c->state.down();
}

bool TouchOverlay::WentUp(std::string_view name) const {
  const Control* c = Find(name);
  return c && c->state.up();
}

// An unknown name stores nothing and gives 0.
int TouchOverlay::Subscribe(std::string_view name, Callback onPress, Callback onUp) {
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    if (controls_[i].name != name) continue;
    const int id = nextSubscription_++;
    subscriptions_[id] = {i, std::move(onPress), std::move(onUp)};
    return id;
  }
  return 0;
}

void TouchOverlay::Unsubscribe(int id) { subscriptions_.erase(id); }

void TouchOverlay::Draw(SDL_Renderer* renderer, int width, int height) {
  SetScreenSize(width, height);
  Mesh mesh;
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const Control& c = controls_[i];
    if (!Shown(c)) continue;
    const Circle circle = CircleOf(i);
    const Shade shade = c.state.held() ? kPressed : kIdle;
    const Vec2 at = circle.centre;
    const float r = circle.radius;
    mesh.Disc(at, r * 0.94f, shade.fill);
    mesh.Ring(at, r * 0.94f, r, shade.rim);
    switch (i) {
      case kDPadIndex:
        mesh.Arrow(at + Vec2{-0.78f * r, 0}, {-1, 0}, 0.14f * r, shade.glyph);
        mesh.Arrow(at + Vec2{0.78f * r, 0}, {1, 0}, 0.14f * r, shade.glyph);
        // At full deflection the thumb's edge reaches 0.35 + 0.28 = 0.63 of the radius, short of
        // the arrow head, whose base is at about 0.70.
        mesh.Disc(at + Vec2{dpad_ * 0.35f * r, 0}, 0.28f * r, shade.glyph);  // the thumb
        break;
      case 1:  // Jump: an arrow up
        mesh.Arrow(at + Vec2{0, -0.08f * r}, {0, -1}, 0.42f * r, shade.glyph);
        break;
      case 2:  // Fire1: a ring around a dot, the sound hole of a guitar
        mesh.Ring(at, 0.36f * r, 0.5f * r, shade.glyph);
        mesh.Disc(at, 0.16f * r, shade.glyph);
        break;
      case 5:  // Pause: two bars
        for (const float x : {-0.22f * r, 0.22f * r}) {
          const Vec2 lo = at + Vec2{x - 0.1f * r, -0.4f * r};
          const Vec2 hi = at + Vec2{x + 0.1f * r, 0.4f * r};
          mesh.Triangle(lo, {hi.x, lo.y}, hi, shade.glyph);
          mesh.Triangle(lo, hi, {lo.x, hi.y}, shade.glyph);
        }
        break;
      default:  // foot buttons point to their side
        mesh.Arrow(at, {i == 3 ? -1.0f : 1.0f, 0}, 0.4f * r, shade.glyph);
        break;
    }
  }
  // Geometry without a texture uses the renderer's draw blend mode, so it is switched for the
  // alphas to count and then put back for the caller.
  SDL_BlendMode previous = SDL_BLENDMODE_NONE;
  SDL_GetRenderDrawBlendMode(renderer, &previous);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  mesh.Render(renderer);
  SDL_SetRenderDrawBlendMode(renderer, previous);
}

// ---- Facade ------------------------------------------------------------------------------------

float TouchControls::GetAxis(std::string_view name) {
  const TouchOverlay* o = Overlay();
  return o ? o->GetAxis(name) : 0;
}

bool TouchControls::GetButtonDown(std::string_view name) { return WentDown(name); }

bool TouchControls::IsPressed(std::string_view name) {
  const TouchOverlay* o = Overlay();
  return o && o->IsPressed(name);
}

bool TouchControls::WentDown(std::string_view name) {
  const TouchOverlay* o = Overlay();
  return o && o->WentDown(name);
}

bool TouchControls::WentUp(std::string_view name) {
  const TouchOverlay* o = Overlay();
  return o && o->WentUp(name);
}

int TouchControls::Subscribe(std::string_view name, TouchOverlay::Callback onPress,
                             TouchOverlay::Callback onUp) {
  TouchOverlay* o = Overlay();
  return o ? o->Subscribe(name, std::move(onPress), std::move(onUp)) : 0;
}

// An id counts only with the overlay that gave it, so unsubscribe while that InputSystem is still
// the current one.
void TouchControls::Unsubscribe(int id) {
  if (TouchOverlay* o = Overlay()) o->Unsubscribe(id);
}

void TouchControls::SetVisible(bool visible) {
  if (TouchOverlay* o = Overlay()) o->SetVisible(visible);
}

void TouchControls::SetFootButtonsVisible(bool visible) {
  if (TouchOverlay* o = Overlay()) o->SetFootButtonsVisible(visible);
}

void TouchControls::SetCovered(bool covered) {
  if (TouchOverlay* o = Overlay()) o->SetCovered(covered);
}

void TouchControls::SetScreenSize(int width, int height) {
  if (TouchOverlay* o = Overlay()) o->SetScreenSize(width, height);
}

void TouchControls::Draw(SDL_Renderer* renderer, int width, int height) {
  if (TouchOverlay* o = Overlay()) o->Draw(renderer, width, height);
}

bool TouchControls::Shows() {
  const TouchOverlay* o = Overlay();
  // Covering hides both groups, whatever their own flags say.
  return o && !o->covered() && (o->visible() || o->footButtonsVisible());
}

}  // namespace engine
