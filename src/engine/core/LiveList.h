#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/Assert.h"

namespace engine {

template <class T>
class LiveList;

/// A member of T: its place in one LiveList<T>, given up when T goes.
template <class T>
class LiveSlot {
 public:
  LiveSlot() = default;
  LiveSlot(const LiveSlot&) = delete;
  LiveSlot& operator=(const LiveSlot&) = delete;
  ~LiveSlot() {
    if (list_) list_->Remove(*this);
  }

 private:
  friend class LiveList<T>;
  LiveList<T>* list_ = nullptr;
  std::size_t index_ = 0;
};

/// Every live object of a class in one world, in the order they joined, so that a system walks
/// its own components (renderers, cameras, canvases) without casting every component of the
/// world. The world holds one per class (World::Live); an object joins when it gets its entity.
template <class T>
class LiveList {
 public:
  LiveList() = default;
  LiveList(const LiveList&) = delete;
  LiveList& operator=(const LiveList&) = delete;
  ~LiveList() {
    for (LiveSlot<T>* slot : slots_) {
      if (slot) slot->list_ = nullptr;
    }
  }

  void Add(T& item, LiveSlot<T>& slot) {
    RIFFRUN_ASSERT(!slot.list_);
    slot.list_ = this;
    slot.index_ = items_.size();
    items_.push_back(&item);
    slots_.push_back(&slot);
  }
  const std::vector<T*>& Items() {
    if (gaps_) Compact();
    return items_;
  }

 private:
  friend class LiveSlot<T>;
  void Remove(LiveSlot<T>& slot) {
    items_[slot.index_] = nullptr;
    slots_[slot.index_] = nullptr;
    gaps_ = true;
  }
  void Compact() {
    std::size_t w = 0;
    for (std::size_t r = 0; r < items_.size(); ++r) {
      if (!items_[r]) continue;
      slots_[r]->index_ = w;
      items_[w] = items_[r];
      slots_[w++] = slots_[r];
    }
    items_.resize(w);
    slots_.resize(w);
    gaps_ = false;
  }

  std::vector<T*> items_;
  std::vector<LiveSlot<T>*> slots_;
  bool gaps_ = false;
};

}  // namespace engine
