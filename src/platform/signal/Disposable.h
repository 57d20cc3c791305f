#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace lb {

class CompositeDisposable;

// Names one handler of one signal; 0 is never a connection.
using ConnectionId = std::uint64_t;

namespace detail {
// What a connection handle reaches back to (a signal's shared state).
class Connectable {
 public:
  virtual ~Connectable() = default;
  virtual void Disconnect(ConnectionId id) = 0;
  virtual bool IsConnected(ConnectionId id) const = 0;
};
}  // namespace detail

// A subscription handle: ends its subscription when disposed, when it is reassigned and when it
// is dropped. An empty handle does nothing. Safe to dispose after the source has gone.
class [[nodiscard]] Disposable {
 public:
  Disposable() = default;
  // onDispose runs once, at the first Dispose (or destruction).
  explicit Disposable(std::function<void()> onDispose) : onDispose_(std::move(onDispose)) {}
  // A signal's connection: only a weak link, so making one allocates nothing.
  Disposable(std::weak_ptr<detail::Connectable> source, ConnectionId id) noexcept
      : source_(std::move(source)), id_(id) {}
  Disposable(Disposable&& other) noexcept
      : onDispose_(std::exchange(other.onDispose_, nullptr)),
        source_(std::move(other.source_)),
        id_(std::exchange(other.id_, 0)) {}
  Disposable& operator=(Disposable&& other) noexcept;
  Disposable(const Disposable&) = delete;
  Disposable& operator=(const Disposable&) = delete;
  ~Disposable() { Dispose(); }

  void Dispose();
  // True until disposed (for a connection: while its signal still has it); an empty handle
  // reads false.
  bool active() const;

  // Hands the handle to a composite (usually the subscribing component's).
  void AddTo(CompositeDisposable& owner) &&;

 private:
  std::function<void()> onDispose_;
  std::weak_ptr<detail::Connectable> source_;
  ConnectionId id_ = 0;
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
