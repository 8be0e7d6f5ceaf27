/*
 * Moves fields between JSON and C++ members through one visitor interface. The reader makes two
 * passes over the same fields: while Values() is true it sets plain values, sizes lists and
 * reports wrong shapes and unknown keys; the other pass resolves references and event calls, so it
 * needs lists already sized and entities already built. A visit leaves its member alone when the
 * key is absent, and problems go to a shared error list instead of being thrown. The writer stores
 * what it visits in an object or array, with a nested writer for lists and structs.
 */
#include "engine/core/JsonFields.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Json.h"
#include "engine/core/Methods.h"

namespace engine {

using nlohmann::json;

// Unsigned values are tested on their own because one above the signed 64-bit range would wrap if
// read as signed. A number written as 2.0 is a floating value in JSON terms and gives nullopt.
std::optional<int> IntOf(const json& j) {
  if (j.is_number_unsigned()) {
    const auto u = j.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(u);
  }
  if (!j.is_number_integer()) return std::nullopt;
  const auto i = j.get<std::int64_t>();
  if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(i);
}

std::optional<float> FloatOf(const json& j) {
  if (!j.is_number()) return std::nullopt;
  const double d = j.get<double>();
  // The range is tested on the double, before the cast: 1e39 is finite as a double but has no
  // float value.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(d);
}

Entity* RefScope::Resolve(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (const Root& root : roots) {
    if (root.name != head) continue;
    if (slash == std::string_view::npos) return root.entity;
    // Root names may repeat, so a root that lacks the rest of the path does not end the search;
    // the next root of that name is tried.
    if (Entity* e = root.entity->Find(path.substr(slash + 1))) return e;
  }
  return nullptr;
}

JsonFieldReader::JsonFieldReader(const json& object, Pass pass, const RefScope* scope, World& world,
                                 std::function<std::string()> context, std::vector<std::string>& errors)
    : object_(&object), pass_(pass), scope_(scope), world_(world), context_(std::move(context)), errors_(errors) {}

// Built only when an error is reported. Each list being read adds its name and index, so an error
// in the third item of a list called "points" mentions 'points[2]'.
std::string JsonFieldReader::Context() const {
  std::string c = context_();
  for (const Element& e : elements_) c += ", field '" + std::string(e.list) + "[" + std::to_string(e.index) + "]'";
  return c;
}

void JsonFieldReader::Fail(std::string_view name, const std::string& message) {
  std::string field(name);
  // A list element is visited with an empty name; Context has already named it by index, so no
  // field is added.
  errors_.push_back(Context() + (field.empty() ? "" : ", field '" + field + "'") + ": " + message);
}

// An empty name means the list element now being read. Other names are recorded even when the key
// is absent, as ReportUnknown compares the object's keys with this record. A null result means the
// field is not given and the member keeps its value.
const json* JsonFieldReader::Take(std::string_view name) {
  if (name.empty()) return element_;
  seen_.push_back(name);
  if (!object_->is_object()) return nullptr;
  auto it = object_->find(name);
  return it == object_->end() ? nullptr : &*it;
}

// Must run after all fields have been visited, since a key counts as unknown when no visit asked
// for it and the caller did not list it as ignored.
void JsonFieldReader::ReportUnknown(std::initializer_list<std::string_view> ignored) {
  if (!object_->is_object()) return;
  for (const auto& [key, value] : object_->items()) {
    if (std::find(seen_.begin(), seen_.end(), key) != seen_.end()) continue;
    if (std::find(ignored.begin(), ignored.end(), key) != ignored.end()) continue;
    Fail(key, "unknown field");
  }
}

void JsonFieldReader::Visit(std::string_view name, bool& v) {
  const json* j = Take(name);
  if (!j || !Values()) return;
  if (!j->is_boolean()) return Fail(name, "expected true or false, got " + Excerpt(*j));
  v = j->get<bool>();
}

void JsonFieldReader::Visit(std::string_view name, int& v, const FieldRange& range) {
  const json* j = Take(name);
  if (!j || !Values()) return;
  // Separates a wrong kind from a wrong size: 2.5 is "not an integer", while 3000000000 passes
  // here and fails the fit test below.
  if (!j->is_number_integer()) return Fail(name, "expected an integer, got " + Excerpt(*j));
  const std::optional<int> i = IntOf(*j);
  if (!i) return Fail(name, Excerpt(*j) + " does not fit an integer field");
  if (!range.Contains(*i)) return Fail(name, "must be " + range.Describe() + ", got " + Excerpt(*j));
  v = *i;
}

void JsonFieldReader::Visit(std::string_view name, float& v, const FieldRange& range) {
  const json* j = Take(name);
  if (!j || !Values()) return;
  if (!j->is_number()) return Fail(name, "expected a number, got " + Excerpt(*j));
  const std::optional<float> f = FloatOf(*j);
  if (!f) return Fail(name, Excerpt(*j) + " does not fit a float field");
  if (!range.Contains(*f)) return Fail(name, "must be " + range.Describe() + ", got " + Excerpt(*j));
  v = *f;
}

void JsonFieldReader::Visit(std::string_view name, std::string& v) {
  const json* j = Take(name);
  if (!j || !Values()) return;
  if (!j->is_string()) return Fail(name, "expected a string, got " + Excerpt(*j));
  v = j->get<std::string>();
}

namespace {
// `out` needs room for `max` floats and may be partly filled when this returns false, so callers
// read into a local buffer and copy it only on success.
bool ReadFloats(const json& j, float* out, std::size_t min, std::size_t max) {
  if (!j.is_array() || j.size() < min || j.size() > max) return false;
  for (std::size_t i = 0; i < j.size(); ++i) {
    const std::optional<float> f = FloatOf(j[i]);
    if (!f) return false;
    out[i] = *f;
  }
  return true;
}

/// {"x": 2} sets x alone and keeps the other axes (maps override one axis at a time).
template <int N>
bool ReadAxes(const json& j, glm::vec<N, float>& v) {
  static constexpr const char* kAxes[] = {"x", "y", "z"};
  // Works on a copy, so a bad key or value leaves all axes of `v` as they were.
  glm::vec<N, float> out = v;
  for (const auto& [key, value] : j.items()) {
    // Only the first N names are searched, so "z" given for a Vec2 yields 2, which equals N and is
    // refused.
    const auto axis = std::find(kAxes, kAxes + N, key) - kAxes;
    const std::optional<float> f = FloatOf(value);
    if (axis == N || !f) return false;
    out[static_cast<int>(axis)] = *f;
  }
  v = out;
  return true;
}
}  // namespace

void JsonFieldReader::Visit(std::string_view name, Vec2& v) {
  const json* j = Take(name);
  if (!j || !Values()) return;
  float f[2];
  if (j->is_object() ? ReadAxes(*j, v) : ReadFloats(*j, f, 2, 2)) {
    // ReadAxes has already written `v`; the buffer holds values only for the array form.
    if (!j->is_object()) v = {f[0], f[1]};
    return;
  }
  Fail(name, "expected [x, y] or {\"x\": x, \"y\": y}, got " + Excerpt(*j));
}

void JsonFieldReader::Visit(std::string_view name, Vec3& v) {
  const json* j = Take(name);
  if (!j || !Values()) return;
  // The zeros give [x, y] a z of 0, unlike the object form, which keeps the z that was there.
  float f[3] = {0, 0, 0};
  if (j->is_object() ? ReadAxes(*j, v) : ReadFloats(*j, f, 2, 3)) {
    if (!j->is_object()) v = {f[0], f[1], f[2]};
    return;
  }
  Fail(name, "expected [x, y], [x, y, z] or {\"x\": x, ...}, got " + Excerpt(*j));
}

void JsonFieldReader::Visit(std::string_view name, Color& v) {
  const json* j = Take(name);
  if (!j || !Values()) return;
  if (j->is_string()) {
    const std::string s = j->get<std::string>();
    const bool ok = s.size() == 7 || s.size() == 9;
    // Checking every character after '#' first means std::stoi below meets only hex digits and
    // cannot throw.
    if (ok && s[0] == '#' && s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
      // Two hex digits become a value from 0 to 1: "#ff8000" gives 255/255 = 1, 128/255 = about
      // 0.502 and 0, with alpha 1 because there are only seven characters.
      auto channel = [&](std::size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0f; };
      v = {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
      return;
    }
  } else {
    // The starting ones make alpha 1 when only three numbers are given.
    float f[4] = {1, 1, 1, 1};
    if (ReadFloats(*j, f, 3, 4)) {
      v = {f[0], f[1], f[2], f[3]};
      return;
    }
  }
  Fail(name, "expected \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a], got " + Excerpt(*j));
}

void JsonFieldReader::Visit(std::string_view name, LayerMask& v) {
  const json* j = Take(name);
  if (!j || !Values()) return;
  // An integer is taken as the raw bit pattern, without a check against layer names.
  if (j->is_number_integer()) {
    const std::optional<int> bits = IntOf(*j);
    if (!bits) return Fail(name, Excerpt(*j) + " does not fit a layer mask");
    v.value = *bits;
    return;
  }
  if (!j->is_array()) return Fail(name, "expected a list of layer names, got " + Excerpt(*j));
  int mask = 0;
  for (const json& item : *j) {
    const int layer = item.is_string() ? Layers::NameToLayer(item.get<std::string>()) : -1;
    if (layer < 0) return Fail(name, "unknown layer " + Excerpt(item));
    // Each layer sets one bit: layers 3 and 5 give 8 | 32 = 40. The mask is stored only after the
    // whole list is read, so an unknown name leaves the field unchanged, and an empty list gives
    // 0.
    mask |= 1 << layer;
  }
  v.value = mask;
}

void JsonFieldReader::VisitEnum(std::string_view name, int& v, const EnumInfo& info) {
  const json* j = Take(name);
  if (!j || !Values()) return;
  if (j->is_string()) {
    if (auto value = info.Parse(j->get<std::string>())) {
      v = *value;
      return;
    }
  }
  // Reached for an unknown name and for any value that is not a string; the message lists the
  // accepted names.
  std::string names;
  for (const auto& [n, value] : info.values) names += (names.empty() ? "" : ", ") + n;
  Fail(name, "expected a " + info.typeName + " (" + names + "), got " + Excerpt(*j));
}

void JsonFieldReader::VisitAsset(std::string_view name, AssetBase& asset) {
  const json* j = Take(name);
  if (!j || !Values()) return;
  // Null is a valid value here and assigns an empty path rather than counting as a type error.
  if (j->is_null()) {
    asset.Assign("", world_);
    return;
  }
  if (!j->is_string()) return Fail(name, "expected an asset path, got " + Excerpt(*j));
  if (auto error = asset.Assign(j->get<std::string>(), world_)) Fail(name, *error);
}

// The values pass only checks the shape. The later pass skips a wrong shape silently, since it has
// been reported already, and looks up the target.
void JsonFieldReader::VisitRef(std::string_view name, RefAccess& ref) {
  const json* j = Take(name);
  if (!j || j->is_null()) return;
  const bool inTree = j->is_object() && j->contains("inTree") && (*j)["inTree"] == true;
  // The size test rejects extra keys: "ref" with "component" must give exactly 1 + 1 + 0 = 2
  // entries, so a misspelt third key fails.
  const bool shapeOk = j->is_object() && j->contains("ref") && (*j)["ref"].is_string() &&
                       (!j->contains("component") || (*j)["component"].is_string()) &&
                       (!j->contains("inTree") || (*j)["inTree"].is_boolean()) &&
                       j->size() == 1u + j->contains("component") + j->contains("inTree");
  if (Values()) {
    if (!shapeOk) Fail(name, "expected {\"ref\": \"path\"} or null, got " + Excerpt(*j));
    return;
  }
  if (!shapeOk || !scope_) return;
  const std::string path = (*j)["ref"].get<std::string>();
  Entity* target = scope_->Resolve(path);
  if (!target) return Fail(name, "no entity at \"" + path + "\"");
  // For an entity reference the target is enough; "component" and "inTree" play no part.
  if (ref.IsEntityRef()) {
    ref.SetEntity(target);
    return;
  }
  const std::string type = j->contains("component") ? (*j)["component"].get<std::string>() : "";
  // "inTree" looks through the entity's descendants too, depth first, once the entity has none.
  std::vector<Entity*> pending{target};
  while (!pending.empty()) {
    Entity* e = pending.back();
    pending.pop_back();
    for (const auto& c : e->components()) {
      // Without a "component" name the first component of a fitting type is taken; with one, both
      // the name and the type must match.
      if ((type.empty() || type == c->TypeName()) && ref.Accepts(*c)) {
        ref.SetComponent(c.get());
        return;
      }
    }
    if (!inTree) break;
    const auto& children = e->children();
    // Pushed in reverse because the stack pops from the back: children A and B go in as B, A, so A
    // and everything under it is searched before B.
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
  }
  Fail(name, "entity \"" + path + "\" has no " + (type.empty() ? "component of the needed type" : type) +
                 (inTree ? " in its tree" : ""));
}

void JsonFieldReader::VisitList(std::string_view name, ListAccess& list) {
  const json* j = Take(name);
  if (!j) return;
  if (!j->is_array()) {
    if (Values()) Fail(name, "expected a list, got " + Excerpt(*j));
    return;
  }
  // Sizing happens only in the values pass, because resizing again could disturb elements already
  // filled.
  if (Values()) list.Resize(j->size());
  // The smaller size keeps the index valid on both sides if the list does not have the length of
  // its JSON.
  const std::size_t n = std::min(list.Size(), j->size());
  // Lists can nest, so the outer element is put back once this list is done.
  const json* saved = element_;
  elements_.push_back({name, 0});
  for (std::size_t i = 0; i < n; ++i) {
    element_ = &(*j)[i];
    elements_.back().index = i;
    list.VisitElement(*this, i);
  }
  elements_.pop_back();
  element_ = saved;
}

void JsonFieldReader::VisitEvent(std::string_view name, Event& event) {
  const json* j = Take(name);
  if (!j || j->is_null()) return;
  // A single call object is treated as a list of one, so the rest handles one form.
  const json list = j->is_array() ? *j : json::array({*j});
  auto valid = [](const json& c) {
    if (!c.is_object() || !c.contains("ref") || !c["ref"].is_string() || !c.contains("component") ||
        !c["component"].is_string() || !c.contains("method") || !c["method"].is_string()) {
      return false;
    }
    for (const auto& [key, value] : c.items()) {
      if (key != "ref" && key != "component" && key != "method" && key != "arg") return false;
    }
    return true;
  };
  if (Values()) {
    for (const json& c : list) {
      if (!valid(c)) {
        return Fail(name, "expected {\"ref\", \"component\", \"method\"[, \"arg\"]}, got " + Excerpt(c));
      }
    }
    return;
  }
  // Calls from the file replace those already bound instead of adding to them. An absent or null
  // field returns earlier and leaves them in place.
  event.calls().clear();
  for (const json& c : list) {
    if (!valid(c) || !scope_) continue;
    const std::string path = c["ref"].get<std::string>();
    const std::string type = c["component"].get<std::string>();
    const std::string method = c["method"].get<std::string>();
    Entity* target = scope_->Resolve(path);
    Component* component = nullptr;
    if (target) {
      for (const auto& comp : target->components()) {
        if (type == comp->TypeName()) component = comp.get();
      }
    }
    // Covers a path that finds no entity as well as an entity without that component. One bad call
    // is reported and skipped, and the others are still bound.
    if (!component) {
      Fail(name, "no " + type + " at \"" + path + "\"");
      continue;
    }
    // Checked at load, so a wrong method name is reported with its place in the file rather than
    // when the event fires.
    if (!MethodRegistry::Find(type, method)) {
      Fail(name, type + " has no bindable method '" + method + "'");
      continue;
    }
    MethodArg arg;
    if (auto it = c.find("arg"); it != c.end()) {
      // The first fitting type wins, so order matters: 3 becomes an int, 2.5 a float, and
      // 3000000000, too large for int, also a float. Any other kind of value leaves the argument
      // at its default.
      if (it->is_boolean()) arg = it->get<bool>();
      else if (auto i = IntOf(*it)) arg = *i;
      else if (auto f = FloatOf(*it)) arg = *f;
      else if (it->is_string()) arg = it->get<std::string>();
    }
    event.Add(MethodCall{Ref<Component>(component), method, arg});
  }
}

void JsonFieldReader::VisitStruct(std::string_view name,
                                  const std::function<void(FieldVisitor&)>& fields) {
  const json* j = Take(name);
  if (!j) return;
  // Captures `this` and the name by view, which is enough because the inner reader lives only
  // within this call.
  auto context = [this, name] {
    return name.empty() ? Context() : Context() + ", field '" + std::string(name) + "'";
  };
  if (!j->is_object()) {
    if (Values()) errors_.push_back(context() + ": expected an object, got " + Excerpt(*j));
    return;
  }
  // The nested reader keeps its own record of visited names, so unknown keys are judged per
  // object, while errors go to the same shared list.
  JsonFieldReader inner(*j, pass_, scope_, world_, context, errors_);
  fields(inner);
  // Done in one pass only, or each unknown key would be reported twice.
  if (Values()) inner.ReportUnknown();
}

// ---- Writer ------------------------------------------------------------------------------------

json JsonFieldWriter::Number(float v) {
  // JSON has no notation for these values, and the library would print them as null; strings keep
  // them readable.
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  return v;
}

void JsonFieldWriter::Put(std::string_view name, json value) {
  // In an array the order gives the position, so the name is dropped.
  if (out_.is_array()) {
    out_.push_back(std::move(value));
  } else {
    out_[std::string(name)] = std::move(value);
  }
}

void JsonFieldWriter::Visit(std::string_view name, float& v, const FieldRange&) { Put(name, Number(v)); }
void JsonFieldWriter::Visit(std::string_view name, Vec2& v) {
  Put(name, json::array({Number(v.x), Number(v.y)}));
}
void JsonFieldWriter::Visit(std::string_view name, Vec3& v) {
  Put(name, json::array({Number(v.x), Number(v.y), Number(v.z)}));
}
void JsonFieldWriter::Visit(std::string_view name, Color& v) {
  Put(name, json::array({Number(v.r), Number(v.g), Number(v.b), Number(v.a)}));
}
void JsonFieldWriter::VisitEnum(std::string_view name, int& v, const EnumInfo& info) {
  Put(name, info.Name(v));
}

void JsonFieldWriter::VisitRef(std::string_view name, RefAccess& ref) {
  Object* target = ref.Target();
  // The null test comes first; after it, IsEntityRef decides which cast of the target is valid.
  if (!target) return Put(name, nullptr);
  if (ref.IsEntityRef()) return Put(name, static_cast<Entity*>(target)->Path());
  auto* c = static_cast<Component*>(target);
  Put(name, json{{"ref", c->entity().Path()}, {"component", c->TypeName()}});
}

void JsonFieldWriter::VisitList(std::string_view name, ListAccess& list) {
  json array = json::array();
  JsonFieldWriter inner(array);
  // The inner writer's output is an array, so each visited element is appended in index order.
  for (std::size_t i = 0; i < list.Size(); ++i) list.VisitElement(inner, i);
  Put(name, std::move(array));
}

void JsonFieldWriter::VisitEvent(std::string_view name, Event& event) {
  json list = json::array();
  for (const MethodCall& call : event.calls()) {
    Component* c = call.target.get();
    // A call whose target is gone is still listed, with a null "ref" and its method name, so the
    // dump shows that the binding exists.
    list.push_back({{"ref", c ? json(c->entity().Path()) : json(nullptr)},
                    {"component", c ? c->TypeName() : ""},
                    {"method", call.method}});
  }
  Put(name, std::move(list));
}

void JsonFieldWriter::VisitStruct(std::string_view name,
                                  const std::function<void(FieldVisitor&)>& fields) {
  json object = json::object();
  JsonFieldWriter inner(object);
  fields(inner);
  Put(name, std::move(object));
}

// ---- Enumerations ------------------------------------------------------------------------------

std::optional<int> EnumInfo::Parse(std::string_view name) const {
  // The match is exact, including upper and lower case.
  for (const auto& [n, v] : values) {
    if (n == name) return v;
  }
  return std::nullopt;
}

std::string EnumInfo::Name(int value) const {
  for (const auto& [n, v] : values) {
    if (v == value) return n;
  }
  // A value outside the table is written as its number, so the dump still shows what the field
  // holds.
  return std::to_string(value);
}

}  // namespace engine
