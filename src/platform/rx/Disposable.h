#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace lb {

class CompositeDisposable;

// A subscription handle: ends its subscription when disposed, when it is reassigned and when it
// is dropped. An empty handle does nothing. Safe to dispose after the source has gone.
class [[nodiscard]] Disposable {
 public:
  Disposable() = default;
  // onDispose runs once, at the first Dispose (or destruction).
  explicit Disposable(std::function<void()> onDispose) : onDispose_(std::move(onDispose)) {}
  Disposable(Disposable&& other) noexcept : onDispose_(std::exchange(other.onDispose_, nullptr)) {}
  Disposable& operator=(Disposable&& other) noexcept;
  Disposable(const Disposable&) = delete;
  Disposable& operator=(const Disposable&) = delete;
  ~Disposable() { Dispose(); }

  void Dispose();
  // True until disposed; an empty handle reads false.
  bool active() const { return static_cast<bool>(onDispose_); }

  // Hands the handle to a composite (usually the subscribing component's).
  void AddTo(CompositeDisposable& owner) &&;

 private:
  std::function<void()> onDispose_;
};

// Holds many handles and ends them together. Once disposed, anything added is disposed at once.
// Disposes on destruction, so a component holding one ends its subscriptions when it goes.
class CompositeDisposable {
 public:
  CompositeDisposable() = default;
  CompositeDisposable(const CompositeDisposable&) = delete;
  CompositeDisposable& operator=(const CompositeDisposable&) = delete;
  ~CompositeDisposable() { Dispose(); }

  void Add(Disposable handle);
  // Disposes every handle in the order added; the composite stays disposed.
  void Dispose();
  // Disposes every handle held now; the composite stays usable.
  void Clear();

  bool isDisposed() const { return disposed_; }
  std::size_t count() const { return handles_.size(); }

 private:
  void DisposeHeld();

  std::vector<Disposable> handles_;
  bool disposed_ = false;
};

// One replaceable slot: setting a new handle disposes the one held before. Once disposed, a
// handle set later is disposed at once.
class SerialDisposable {
 public:
  SerialDisposable() = default;
  SerialDisposable(const SerialDisposable&) = delete;
  SerialDisposable& operator=(const SerialDisposable&) = delete;
  ~SerialDisposable() { Dispose(); }

  void Set(Disposable handle);
  // Empties the slot (disposing what it held); the slot stays usable.
  void Clear() { Set(Disposable()); }
  void Dispose();

  bool isDisposed() const { return disposed_; }
  bool holdsActive() const { return current_.active(); }

 private:
  Disposable current_;
  bool disposed_ = false;
};

}  // namespace lb
