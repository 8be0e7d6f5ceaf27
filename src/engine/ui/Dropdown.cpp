/*
 * Keeps a chosen index and its caption in step, and builds the list of options as entities each
 * time it opens. The button on the same entity calls Toggle; Show creates a canvas with one button
 * per option, and a pick runs Hide and then SetValue. The reference to the list is the open state
 * itself, so Show sets it and Hide clears it. Changes to the value go through Clamped before the
 * caption indexes the options.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

RIFFRUN_REGISTER_COMPONENT(Dropdown);

void Dropdown::Require(Requirements& r) const { r.Need<Button>(); }

void Dropdown::JoinLists() { world().Live<Dropdown>().Add(*this, live_); }
RIFFRUN_METHOD(Dropdown, Show);
RIFFRUN_METHOD(Dropdown, Hide);
RIFFRUN_METHOD(Dropdown, Toggle);
RIFFRUN_METHOD(Dropdown, SetValue);

namespace {
RectTransform& Place(Entity& e, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
  auto& rect = e.AddComponent<RectTransform>();
  rect.anchorMin = anchorMin;
  rect.anchorMax = anchorMax;
  rect.pivot = pivot;
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  return rect;
}

Image& Face(Entity& e, const Asset<Sprite>& sprite, Color plain) {
  auto& image = e.AddComponent<Image>();
  if (sprite) {
    image.sprite = sprite;
    image.type = Image::Type::Sliced;
  } else {
    image.color = plain;
  }
  return image;
}
}  // namespace

void Dropdown::OnCreate() {
  // A value loaded from data may lie outside the options, and the caption uses it as an index.
  value = Clamped(value);
  RefreshShownValue();
  Button* opener = GetComponent<Button>();
  if (!opener) return;
  Ref<Dropdown> self(this);
  // The listener holds a Ref rather than a bare pointer, so a click after the dropdown is gone
  // does nothing.
  opener->onClick.AddListener([self] {
    if (Dropdown* d = self.get()) d->Toggle();
  });
}

int Dropdown::Clamped(int index) const {
  // With no options the upper bound would be -1, below the lower one, which std::clamp does not
  // allow.
  if (options.empty()) return 0;
  return std::clamp(index, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::RefreshShownValue() {
  if (Text* caption = captionText.get()) {
    caption->text = options.empty() ? std::string() : options[static_cast<std::size_t>(value)];
  }
}

void Dropdown::SetValueWithoutNotify(int index) {
  value = Clamped(index);
  RefreshShownValue();
}

void Dropdown::SetValue(int index) {
  // Compared after clamping: with three options and value 2, SetValue(7) ends at 2 again and runs
  // no event.
  const int before = value;
  SetValueWithoutNotify(index);
  if (value != before) onValueChanged.Invoke();
}

void Dropdown::SetOptions(std::vector<std::string> newOptions) {
  // The open items carry the old texts and indices, so the list closes before the options change.
  Hide();
  options = std::move(newOptions);
  SetValueWithoutNotify(value);
}

void Dropdown::Toggle() {
  if (isOpen()) {
    Hide();
  } else {
    Show();
  }
}

void Dropdown::Show() {
  if (isOpen() || options.empty() || !isActiveAndEnabled()) return;
  const Canvas* outer = entity().GetComponentInParent<Canvas>();
  Entity& list = world().CreateEntity("Dropdown List", &entity());
  const float height = itemHeight * static_cast<float>(options.size());
  // Anchored along the dropdown's bottom edge with the pivot at its own top, the list hangs below
  // at the same width; three options of 36 units make it 108 high.
  Place(list, {0, 0}, {1, 0}, {0.5f, 1}, {0, 0}, {0, height});
  auto& canvas = list.AddComponent<Canvas>();
  canvas.overrideSorting = true;
  canvas.sortingOrder = (outer ? outer->sortingOrder : 0) + 1;
  Face(list, listSprite, {0.1f, 0.1f, 0.12f, 0.95f});

  Ref<Dropdown> self(this);
  for (std::size_t i = 0; i < options.size(); ++i) {
    Entity& item = world().CreateEntity("Item " + std::to_string(i), &list);
    // Items stack down from the list's top edge: at 36 units each, item 2 sits at -72.
    Place(item, {0, 1}, {1, 1}, {0.5f, 1}, {0, -itemHeight * static_cast<float>(i)}, {0, itemHeight});
    Face(item, itemSprite, {0.93f, 0.9f, 0.82f, 1});
    auto& button = item.AddComponent<Button>();
    const int index = static_cast<int>(i);
    button.onClick.AddListener([self, index] {
      if (Dropdown* d = self.get()) {
        // Closed first, so listeners of onValueChanged find the list shut and may open it anew.
        d->Hide();
        d->SetValue(index);
      }
    });
    // The focus starts on the current choice.
    if (index == value) canvas.firstSelected = &button;
    Entity& label = world().CreateEntity("Label", &item);
    Place(label, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& text = label.AddComponent<Text>();
    text.text = options[i];
    text.fontSize = fontSize;
    text.color = textColor;
    text.alignment = TextAnchor::MiddleCenter;
    // The label covers its whole item and must not take the pointer from the button.
    text.raycastTarget = false;
  }
  list_ = &list;
}

void Dropdown::Hide() {
  if (Entity* list = list_.get()) world().Destroy(*list);
  list_.reset();
}

bool Dropdown::Owns(const Button* button) const {
  if (!button) return false;
  if (button == GetComponent<Button>()) return true;
  const Entity* list = list_.get();
  // Walks up from the button until it meets the list; while closed, the loop does not run.
  for (const Entity* e = &button->entity(); list && e; e = e->parent()) {
    if (e == list) return true;
  }
  return false;
}

void Dropdown::Fields(FieldVisitor& v) {
  v("options", options);
  v("value", value);
  v("captionText", captionText);
  v("itemHeight", itemHeight);
  v("fontSize", fontSize, FieldRange::Above(0));
  v("textColor", textColor);
  v("listSprite", listSprite);
  v("itemSprite", itemSprite);
  v("onValueChanged", onValueChanged);
}

}  // namespace engine
