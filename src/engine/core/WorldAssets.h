#pragma once
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

namespace engine {

/// A loaded asset: its path and its value, one record shared by every copy (instances of one
/// template name the same paths over and over, and a copy is then a single count).
template <class T>
struct LoadedAsset {
  std::string path;
  std::shared_ptr<T> value;
};

/// The assets one world may change as it plays (physics materials), one instance per kind and
/// path: every collider of the world naming a file shares it, and no other world sees it.
class WorldAssets {
 public:
  template <class T>
  std::shared_ptr<const LoadedAsset<T>> Find(const std::string& path) const {
    auto it = assets_.find({std::type_index(typeid(T)), path});
    return it == assets_.end() ? nullptr : std::static_pointer_cast<const LoadedAsset<T>>(it->second);
  }
  template <class T>
  void Keep(std::shared_ptr<const LoadedAsset<T>> loaded) {
    std::pair<std::type_index, std::string> key{std::type_index(typeid(T)), loaded->path};
    assets_[std::move(key)] = std::move(loaded);
  }

 private:
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> assets_;
};

}  // namespace engine
