#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace lb {

template <class Signature, std::size_t Capacity>
class InlineFunction;

// A callable kept in place, never on the heap: what a handler list stores so that subscribing
// allocates nothing once the list has grown. Callables larger than Capacity do not compile;
// capture a pointer to the state instead of the state.
template <class R, class... A, std::size_t Capacity>
class InlineFunction<R(A...), Capacity> {
 public:
  InlineFunction() = default;

  // Handlers are passed as they are written; the constraint keeps copies and moves away from it.
  // NOLINTBEGIN(google-explicit-constructor,bugprone-forwarding-reference-overload)
  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, InlineFunction> && std::is_invocable_r_v<R, std::decay_t<F>&, A...>)
      InlineFunction(F&& callable) {
    using Stored = std::decay_t<F>;
    static_assert(sizeof(Stored) <= Capacity, "the handler captures too much to be stored inline: capture a pointer");
    static_assert(alignof(Stored) <= alignof(std::max_align_t), "the handler's captures are over-aligned");
    static_assert(std::is_nothrow_move_constructible_v<Stored>, "handlers must move without throwing");
    ::new (static_cast<void*>(storage_)) Stored(std::forward<F>(callable));
    ops_ = &kOps<Stored>;
  }
  // NOLINTEND(google-explicit-constructor,bugprone-forwarding-reference-overload)

  InlineFunction(InlineFunction&& other) noexcept { TakeFrom(other); }
  InlineFunction& operator=(InlineFunction&& other) noexcept {
    if (this != &other) {
      reset();
      TakeFrom(other);
    }
    return *this;
  }
  InlineFunction(const InlineFunction&) = delete;
  InlineFunction& operator=(const InlineFunction&) = delete;
  ~InlineFunction() { reset(); }

  void reset() noexcept {
    if (const Ops* ops = std::exchange(ops_, nullptr)) ops->destroy(storage_);
  }
  explicit operator bool() const { return ops_ != nullptr; }

  R operator()(A... args) { return ops_->call(storage_, std::forward<A>(args)...); }

  // The stored callable when it is an F, else null (as std::function::target).
  template <class F>
  const F* target() const {
    return ops_ == &kOps<F> ? std::launder(reinterpret_cast<const F*>(storage_)) : nullptr;
  }

 private:
  struct Ops {
    R (*call)(void* self, A&&... args);
    void (*relocate)(void* from, void* to) noexcept;
    void (*destroy)(void* self) noexcept;
  };
  template <class F>
  static constexpr Ops kOps{
      [](void* self, A&&... args) -> R { return (*std::launder(static_cast<F*>(self)))(std::forward<A>(args)...); },
      [](void* from, void* to) noexcept {
        F* source = std::launder(static_cast<F*>(from));
        ::new (to) F(std::move(*source));
        source->~F();
      },
      [](void* self) noexcept { std::launder(static_cast<F*>(self))->~F(); }};

  void TakeFrom(InlineFunction& other) noexcept {
    if (!other.ops_) return;
    other.ops_->relocate(other.storage_, storage_);
    ops_ = std::exchange(other.ops_, nullptr);
  }

  alignas(std::max_align_t) unsigned char storage_[Capacity];
  const Ops* ops_ = nullptr;
};

}  // namespace lb
