#pragma once

#include <cstdint>
#include <span>
#include <vector>

/// A list of 32-bit integers that behaves like the .NET runtime's List<int>
/// in everything a save file records: the backing array grows from 0 to 4 and
/// then doubles, removed and cleared slots keep their stale values (the runtime
/// does not clear arrays of plain values), and every change bumps `version()`.
/// A file therefore reads back into the same state and rewrites the same bytes.
class IntList {
 public:
  IntList() = default;

  /// The state a save file stores: the whole backing array (its length is the
  /// capacity), the element count and the modification counter.
  /// Requires 0 <= size <= backing.size().
  static IntList FromStorage(std::vector<std::int32_t> backing, std::int32_t size, std::int32_t version);

  void Add(std::int32_t value);
  /// Removes the first element equal to `value`; false if there is none.
  bool Remove(std::int32_t value);
  void Clear();
  bool Contains(std::int32_t value) const;
  std::int32_t IndexOf(std::int32_t value) const;

  std::int32_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::int32_t capacity() const { return static_cast<std::int32_t>(items_.size()); }
  std::int32_t version() const { return version_; }
  std::int32_t operator[](std::int32_t index) const { return items_[static_cast<std::size_t>(index)]; }

  const std::int32_t* begin() const { return items_.data(); }
  const std::int32_t* end() const { return items_.data() + size_; }
  /// The whole backing array, including the slots past size().
  std::span<const std::int32_t> storage() const { return items_; }

  bool operator==(const IntList&) const = default;

 private:
  void RemoveAt(std::int32_t index);

  std::vector<std::int32_t> items_;
  std::int32_t size_ = 0;
  std::int32_t version_ = 0;
};
