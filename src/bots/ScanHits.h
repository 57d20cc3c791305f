#pragma once

#include <array>
#include <cstddef>

namespace lb::game {

// Components found by one scan of a bot, in the order the scan keeps them. Holds at most one per
// slot of the scan buffer, so it never allocates. The pointers are valid for the current frame.
template <class T, std::size_t Capacity>
class ScanHits {
 public:
  T* const* begin() const { return items_.data(); }
  T* const* end() const { return items_.data() + count_; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  T* operator[](std::size_t index) const { return index < count_ ? items_[index] : nullptr; }

  void Add(T* item) {
    if (count_ < Capacity) items_[count_++] = item;
  }
  // Moves the item at `from` to `to` (to <= from), shifting the ones between up by one.
  void MoveEarlier(std::size_t from, std::size_t to) {
    T* moved = items_[from];
    for (std::size_t i = from; i > to; --i) items_[i] = items_[i - 1];
    items_[to] = moved;
  }

 private:
  std::array<T*, Capacity> items_{};
  std::size_t count_ = 0;
};

}  // namespace lb::game
