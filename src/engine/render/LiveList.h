#pragma once
#include <cstddef>
#include <vector>

namespace engine {

/// Every live object of a class in creation order, kept up by the objects' constructors and
/// destructors, so a system walks its own components (renderers, cameras, canvases) without
/// casting every component of the world. T declares `std::size_t liveIndex_` and befriends
/// LiveList<T>.
template <class T>
class LiveList {
 public:
  void Add(T& item) {
    item.liveIndex_ = items_.size();
    items_.push_back(&item);
  }
  void Remove(T& item) {
    items_[item.liveIndex_] = nullptr;
    gaps_ = true;
  }
  /// Objects of every world; callers pick their own.
  const std::vector<T*>& Items() {
    if (gaps_) Compact();
    return items_;
  }

 private:
  void Compact() {
    std::size_t w = 0;
    for (T* t : items_) {
      if (!t) continue;
      t->liveIndex_ = w;
      items_[w++] = t;
    }
    items_.resize(w);
    gaps_ = false;
  }

  std::vector<T*> items_;
  bool gaps_ = false;
};

}  // namespace engine
