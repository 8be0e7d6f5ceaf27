/*
 * Fills the dropdown at start with names read out of the templates, then spawns by looking for the
 * template whose name equals the selected option. The name is the only link between an option and
 * its template, so ObjectNameOf serves both sides. A spawn clears canSpwan, and OnUpdate sets it
 * again once the delay has passed.
 */
#include "special/InstantiateObject.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Methods.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/ui/Dropdown.h"

using namespace engine;

RIFFRUN_REGISTER_COMPONENT(InstantiateObject);
RIFFRUN_METHOD(InstantiateObject, InstantiateSelectedObject);
RIFFRUN_METHOD(InstantiateObject, ResetScene);

std::string InstantiateObject::ObjectNameOf(const Template& objectTemplate) {
  const nlohmann::json& root = objectTemplate.root();
  const auto components = root.find("components");
  if (components == root.end() || !components->is_array()) return "";
  for (const nlohmann::json& c : *components) {
    // Anything in the list may be malformed: the loader reports it, this only skips it.
    const auto type = c.is_object() ? c.find("type") : c.end();
    // A type that is not a string compares unequal and is skipped as well.
    if (type == c.end() || *type != "PhysicsObject") continue;
    const auto name = c.find("ObjectName");
    // The first PhysicsObject decides: if it has no string name the result is empty, and later
    // components are not tried.
    return name != c.end() && name->is_string() ? name->get<std::string>() : "";
  }
  return "";
}

void InstantiateObject::OnStart() {
  std::vector<std::string> names;
  for (const Asset<Template>& entry : ObjectsInScene) {
    if (!entry) continue;
    std::string name = ObjectNameOf(*entry);
    // A nameless template is still listed, as an empty option that InstantiateSelectedObject does
    // not spawn.
    if (name.empty()) Log::Error(entry.path() + ": field 'ObjectName': the template has no named PhysicsObject");
    names.push_back(std::move(name));
  }
  if (Dropdown* dropdown = objectSelectionDropdown.get()) dropdown->SetOptions(std::move(names));
}

void InstantiateObject::OnUpdate() {
  if (canSpwan) return;
  spawnButtonDelayDelta += world().clock().deltaTime;
  if (spawnButtonDelayDelta >= spawnButtonDelay) {
    spawnButtonDelayDelta = 0;
    canSpwan = true;
  }
}

std::string InstantiateObject::Selected() const {
  const Dropdown* dropdown = objectSelectionDropdown.get();
  if (!dropdown || dropdown->options.empty()) return "";
  return dropdown->options[static_cast<std::size_t>(dropdown->value)];
}

void InstantiateObject::InstantiateSelectedObject() {
  if (!canSpwan) return;
  // The cool-down starts even when no template matches.
  canSpwan = false;
  const std::string selected = Selected();
  const Entity* location = spawnLocation.get();
  const Vec3 at = location ? location->transform().position() : transform().position();
  // Runs through the whole list, so templates that share a name all spawn, each with its own
  // offset.
  for (const Asset<Template>& entry : ObjectsInScene) {
    if (!entry || selected.empty() || ObjectNameOf(*entry) != selected) continue;
    // The offset is a whole number: a draw of -3 puts an object at x 7 for a location at x 10.
    const float offset = static_cast<float>(Random::Range(-5, 5));
    world().Instantiate(*entry, {at.x + offset, at.y, at.z}, {}, spawnObjectParent.get());
  }
}

void InstantiateObject::ResetScene() {
  Entity* parent = spawnObjectParent.get();
  if (!parent) return;
  for (Entity* child : parent->children()) world().Destroy(*child);
}

void InstantiateObject::Fields(FieldVisitor& v) {
  v("ObjectsInScene", ObjectsInScene);
  v("objectSelectionDropdown", objectSelectionDropdown);
  v("spawnLocation", spawnLocation);
  v("spawnObjectParent", spawnObjectParent);
  v("spawnButtonDelay", spawnButtonDelay, FieldRange::AtLeast(0));
  v("spawnButtonDelayDelta", spawnButtonDelayDelta);
  v("canSpwan", canSpwan);
}
