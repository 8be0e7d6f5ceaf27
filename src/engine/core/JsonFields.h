#pragma once
// Reading fields from scene-file JSON and writing them to the state dump.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"

namespace engine {

class Entity;
class World;

/// Where a reference path is looked up: the roots built from one file (a scene, or one template
/// instance).
struct RefScope {
  struct Root {
    Entity* entity;
    /// The name the file gives the root; a scene may rename a template's root, and the
    /// template's own references still use the name it was written with.
    std::string name;
  };
  std::vector<Root> roots;
  Entity* Resolve(std::string_view path) const;
};

/// A JSON number as an int or a float, when it is one that fits: finite and within the type's range.
std::optional<int> IntOf(const nlohmann::json& j);
std::optional<float> FloatOf(const nlohmann::json& j);

/// Sets fields from a JSON object. Values are read in one pass and references in a second, once
/// the whole tree exists. Problems are appended to `errors`, each prefixed with what `context`
/// makes; it is only called when there is a problem to report.
class JsonFieldReader final : public FieldVisitor {
 public:
  enum class Pass { Values, References };
  /// Reads into components of `world`, which loads the assets they name.
  JsonFieldReader(const nlohmann::json& object, Pass pass, const RefScope* scope, World& world,
                  std::function<std::string()> context, std::vector<std::string>& errors);
  /// After visiting: reports keys of the object that no field claimed.
  void ReportUnknown(std::initializer_list<std::string_view> ignored = {});

  void Visit(std::string_view name, bool& v) override;
  void Visit(std::string_view name, int& v, const FieldRange& range) override;
  void Visit(std::string_view name, float& v, const FieldRange& range) override;
  void Visit(std::string_view name, std::string& v) override;
  void Visit(std::string_view name, Vec2& v) override;
  void Visit(std::string_view name, Vec3& v) override;
  void Visit(std::string_view name, Color& v) override;
  void Visit(std::string_view name, LayerMask& v) override;
  void VisitEnum(std::string_view name, int& v, const EnumInfo& info) override;
  void VisitAsset(std::string_view name, AssetBase& asset) override;
  void VisitRef(std::string_view name, RefAccess& ref) override;
  void VisitList(std::string_view name, ListAccess& list) override;
  void VisitEvent(std::string_view name, Event& event) override;
  void VisitStruct(std::string_view name, const std::function<void(FieldVisitor&)>& fields) override;

 private:
  /// The JSON value of field `name` ("" is the element being visited), or nullptr when absent.
  const nlohmann::json* Take(std::string_view name);
  bool Values() const { return pass_ == Pass::Values; }
  void Fail(std::string_view name, const std::string& message);
  /// The prefix of an error here: the file, entity, component and the list elements entered.
  std::string Context() const;

  const nlohmann::json* object_;
  const nlohmann::json* element_ = nullptr;  // set while visiting a list element
  Pass pass_;
  const RefScope* scope_;
  World& world_;
  std::function<std::string()> context_;
  struct Element {
    std::string_view list;
    std::size_t index;
  };
  std::vector<Element> elements_;  // the list elements being visited, outermost first
  std::vector<std::string>& errors_;
  std::vector<std::string_view> seen_;  // field names are the visitors' string literals
};

/// Writes every visited field into a JSON object (the dump).
class JsonFieldWriter final : public FieldVisitor {
 public:
  explicit JsonFieldWriter(nlohmann::json& out) : out_(out) {}

  void Visit(std::string_view name, bool& v) override { Put(name, v); }
  void Visit(std::string_view name, int& v, const FieldRange&) override { Put(name, v); }
  void Visit(std::string_view name, float& v, const FieldRange&) override;
  void Visit(std::string_view name, std::string& v) override { Put(name, v); }
  void Visit(std::string_view name, Vec2& v) override;
  void Visit(std::string_view name, Vec3& v) override;
  void Visit(std::string_view name, Color& v) override;
  void Visit(std::string_view name, LayerMask& v) override { Put(name, v.value); }
  void VisitEnum(std::string_view name, int& v, const EnumInfo& info) override;
  void VisitAsset(std::string_view name, AssetBase& asset) override { Put(name, asset.path()); }
  void VisitRef(std::string_view name, RefAccess& ref) override;
  void VisitList(std::string_view name, ListAccess& list) override;
  void VisitEvent(std::string_view name, Event& event) override;
  void VisitStruct(std::string_view name, const std::function<void(FieldVisitor&)>& fields) override;

  /// A float as JSON: NaN and infinities become strings so the dump stays valid JSON.
  static nlohmann::json Number(float v);

 private:
  void Put(std::string_view name, nlohmann::json value);
  nlohmann::json& out_;
};

}  // namespace engine
