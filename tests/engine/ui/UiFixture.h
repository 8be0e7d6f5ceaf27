#pragma once
// UI on the headless 128x128 display; canvases default to a 128x128 reference, so canvas units
// are screen pixels (with y up).
#include <map>
#include <string>

#include "engine/render/RenderFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

class UiTest : public RenderTest {
 protected:
  UiTest() : RenderTest("engine/ui/fixtures") { ui = &world.AddSystem<engine::UiSystem>(world, *render); }

  engine::Entity& AddCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    engine::Entity& e = world.CreateEntity(name);
    auto& canvas = e.AddComponent<engine::Canvas>();
    canvas.referenceResolution = {128, 128};
    canvas.sortingOrder = sortingOrder;
    return e;
  }
  /// An element pinned at `min` (canvas units from the bottom-left) of `size`.
  engine::Entity& AddElement(const std::string& name, engine::Entity& parent, engine::Vec2 min, engine::Vec2 size) {
    engine::Entity& e = world.CreateEntity(name, &parent);
    auto& rt = e.AddComponent<engine::RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.anchoredPosition = min;
    rt.sizeDelta = size;
    return e;
  }
  engine::Image& AddPanel(const std::string& name, engine::Entity& parent, engine::Vec2 min, engine::Vec2 size,
                          engine::Color color) {
    auto& image = AddElement(name, parent, min, size).AddComponent<engine::Image>();
    image.color = color;
    return image;
  }
  /// A button with a label child; counts its clicks in `clicks[label]`.
  engine::Button& AddButton(const std::string& label, engine::Entity& parent, engine::Vec2 min, engine::Vec2 size) {
    engine::Entity& e = AddElement(label + "Button", parent, min, size);
    e.AddComponent<engine::Image>();
    auto& button = e.AddComponent<engine::Button>();
    engine::Entity& text = world.CreateEntity("Label", &e);
    text.AddComponent<engine::Text>().text = label;
    button.onClick.AddListener([this, label] { ++clicks[label]; });
    return button;
  }
  /// Screen pixels of canvas point (x, y).
  static engine::Vec2 Screen(float x, float y) { return {x, 128 - y}; }

  engine::UiSystem* ui = nullptr;
  std::map<std::string, int> clicks;
};
