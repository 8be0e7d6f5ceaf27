/*
 * Tracks live objects in a table of reusable slots, where a handle matches only while its
 * generation equals the slot's. Construction claims a slot and destruction frees it. Slots are
 * addressed by index, so growing the table leaves handles valid.
 */
#include "engine/core/Object.h"

namespace engine {
namespace {

struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;  // 0 is the empty handle's generation
};

struct Table {
  std::vector<Slot> slots;
  std::vector<std::uint32_t> free;
  int nextInstanceId = 1;
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

Object::Object() : instanceId_(table().nextInstanceId++), slot_(ObjectRegistry::Add(this)) {}

Object::~Object() { ObjectRegistry::Remove(slot_); }

std::uint32_t Object::generation() const { return ObjectRegistry::Generation(slot_); }

std::uint32_t ObjectRegistry::Add(Object* object) {
  Table& t = table();
  if (!t.free.empty()) {
    // The slot keeps the generation that Remove left, so older handles to it still fail.
    const std::uint32_t slot = t.free.back();
    t.free.pop_back();
    t.slots[slot].object = object;
    return slot;
  }
  t.slots.push_back(Slot{object, 1});
  return static_cast<std::uint32_t>(t.slots.size() - 1);
}

void ObjectRegistry::Remove(std::uint32_t slot) {
  Table& t = table();
  t.slots[slot].object = nullptr;
  // If slot 3 is at generation 1, removal makes it 2, and a Ref holding (3, 1) reads as empty even
  // after the slot is reused.
  ++t.slots[slot].generation;
  // On wrapping past the largest value, skip 0, which Ref treats as empty.
  if (t.slots[slot].generation == 0) {
    t.slots[slot].generation = 1;
  }
  t.free.push_back(slot);
}

Object* ObjectRegistry::Get(std::uint32_t slot, std::uint32_t generation) {
  const Table& t = table();
  if (slot >= t.slots.size() || t.slots[slot].generation != generation) {
    return nullptr;
  }
  return t.slots[slot].object;
}

std::uint32_t ObjectRegistry::Generation(std::uint32_t slot) { return table().slots[slot].generation; }

}  // namespace engine
