/*
 * Gives every Object a slot and a generation, the pair by which a Ref tells whether its object
 * still exists. The constructor acquires them and the destructor releases the slot for reuse.
 */
#include "platform/scene/Object.h"

namespace lb {

namespace detail {

namespace {
// Like the generations, never destroyed.
std::vector<std::uint32_t>& freeSlots() {
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): never freed
  static auto* slots = new std::vector<std::uint32_t>();
  return *slots;
}
}  // namespace

std::uint32_t Liveness::Acquire(std::uint32_t& generation) {
  auto& table = generations();
  auto& free = freeSlots();
  if (!free.empty()) {
    const std::uint32_t slot = free.back();
    free.pop_back();
    generation = table[slot];
    return slot;
  }
  table.push_back(1);
  generation = 1;
  return static_cast<std::uint32_t>(table.size() - 1);
}

void Liveness::Release(std::uint32_t slot) {
  // Raised before the slot can be reused: a handle holding generation 1 stops matching once the
  // table says 2.
  ++generations()[slot];
  freeSlots().push_back(slot);
}

}  // namespace detail

Object::Object() { liveSlot_ = detail::Liveness::Acquire(liveGeneration_); }

Object::~Object() { detail::Liveness::Release(liveSlot_); }

}  // namespace lb
