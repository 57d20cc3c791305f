#pragma once

#include <cstdint>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace lb {

class Object;

namespace detail {

// Generation-checked liveness of engine objects. A slot's generation moves on when its object is
// removed, so every handle taken earlier reads as none. Never reset: stale handles must stay stale.
class Liveness {
 public:
  static std::uint32_t Acquire(std::uint32_t& generation);
  static void Release(std::uint32_t slot);
  static bool IsLive(std::uint32_t slot, std::uint32_t generation) {
    const std::vector<std::uint32_t>& table = generations();
    return slot < table.size() && table[slot] == generation;
  }

 private:
  // Inline, as every Ref read asks for it. The table outlives every object, including those a
  // static world still holds at exit, so it is never destroyed.
  static std::vector<std::uint32_t>& generations() {
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): never freed, as said
    static auto* table = new std::vector<std::uint32_t>();
    return *table;
  }
};

}  // namespace detail

// An observing handle to an engine object (GameObject or Component). Reads as none once the
// object has been removed at the end of the frame in which it was destroyed. Never owns.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: a null handle reads naturally as `= nullptr`
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(U* object) {  // NOLINT: implicit from a live object keeps call sites light
    if (object) {
      ptr_ = object;
      slot_ = object->liveSlot();
      generation_ = object->liveGeneration();
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {  // NOLINT: derived to base, like pointers
    if (U* object = other.get()) *this = Ref(object);
  }

  T* get() const { return ptr_ && detail::Liveness::IsLive(slot_, generation_) ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }

  void reset() { *this = Ref(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  T* ptr_ = nullptr;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

template <class T>
Ref(T*) -> Ref<T>;

}  // namespace lb
