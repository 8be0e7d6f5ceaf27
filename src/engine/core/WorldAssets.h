#pragma once
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

namespace engine {

/// A loaded asset: its path, shared by every copy (instances of one template name the same
/// paths over and over), and its value.
template <class T>
struct LoadedAsset {
  std::shared_ptr<const std::string> path;
  std::shared_ptr<T> value;
};

/// The assets one world may change as it plays (physics materials), one instance per kind and
/// path: every collider of the world naming a file shares it, and no other world sees it.
class WorldAssets {
 public:
  template <class T>
  const LoadedAsset<T>* Find(const std::string& path) const {
    auto it = assets_.find({std::type_index(typeid(T)), path});
    return it == assets_.end() ? nullptr : static_cast<const LoadedAsset<T>*>(it->second.get());
  }
  template <class T>
  void Keep(const std::string& path, LoadedAsset<T> loaded) {
    assets_[{std::type_index(typeid(T)), path}] = std::make_shared<LoadedAsset<T>>(std::move(loaded));
  }

 private:
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> assets_;
};

}  // namespace engine
