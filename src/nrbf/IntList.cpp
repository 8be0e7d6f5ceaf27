/*
 * Maintains an integer array whose spare slots, capacity and change counter all belong to its
 * state, so Add, RemoveAt and Clear each bump the counter once and leave unused slots alone.
 */
#include "nrbf/IntList.h"

#include <algorithm>

IntList IntList::FromStorage(std::vector<std::int32_t> backing, std::int32_t size, std::int32_t version) {
  IntList list;
  list.items_ = std::move(backing);
  list.size_ = size;
  list.version_ = version;
  return list;
}

void IntList::Add(std::int32_t value) {
  ++version_;
  if (size_ == capacity()) items_.resize(items_.empty() ? 4 : items_.size() * 2, 0);
  items_[static_cast<std::size_t>(size_++)] = value;
}

bool IntList::Remove(std::int32_t value) {
  const std::int32_t index = IndexOf(value);
  if (index < 0) return false;
  RemoveAt(index);
  return true;
}

void IntList::RemoveAt(std::int32_t index) {
  --size_;
  // size_ is already reduced here: with 3 elements and index 0, slots 1 and 2 move down and slot 2
  // keeps its old value.
  std::copy(items_.begin() + index + 1, items_.begin() + size_ + 1, items_.begin() + index);
  ++version_;
}

void IntList::Clear() {
  ++version_;
  size_ = 0;
}

bool IntList::Contains(std::int32_t value) const { return IndexOf(value) >= 0; }

std::int32_t IntList::IndexOf(std::int32_t value) const {
  const auto* it = std::find(begin(), end(), value);
  return it == end() ? -1 : static_cast<std::int32_t>(it - begin());
}
