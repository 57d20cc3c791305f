#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/rx/Disposable.h"

namespace lb::detail {

// The subscribers of one stream, called in subscription order. Handlers may publish, subscribe
// and dispose while being called: a handler disposed during a delivery is not called later in
// it, one subscribed during a delivery is first called by the next one. Entries are only marked
// while a delivery runs and leave when the outermost one ends, so a delivery copies nothing and
// allocates nothing.
template <class T>
class HandlerList {
 public:
  using OnNext = std::function<void(const T&)>;
  using OnCompleted = std::function<void()>;

  // The handle keeps only a weak link: disposing it after the list has gone does nothing.
  static Disposable Subscribe(const std::shared_ptr<HandlerList>& list, OnNext onNext, OnCompleted onCompleted) {
    const std::uint64_t id = list->nextId_++;
    list->entries_.push_back(std::make_unique<Entry>(Entry{id, std::move(onNext), std::move(onCompleted), true}));
    return Disposable([weak = std::weak_ptr<HandlerList>(list), id] {
      if (auto alive = weak.lock()) alive->Remove(id);
    });
  }

  void Emit(const T& value) {
    const std::size_t count = entries_.size();  // later subscribers wait for the next delivery
    {
      const DeliveryScope scope(*this);
      for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = *entries_[i];  // entries never move while a delivery runs
        if (entry.live && entry.onNext) entry.onNext(value);
      }
    }
    CompactIfIdle();
  }

  // Sends completion to every subscriber, then drops them all.
  void Complete() {
    const std::size_t count = entries_.size();
    {
      const DeliveryScope scope(*this);
      for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = *entries_[i];
        if (!entry.live) continue;
        entry.live = false;
        hasDead_ = true;
        if (entry.onCompleted) entry.onCompleted();
      }
    }
    CompactIfIdle();
  }

  std::size_t liveCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->live; }));
  }

 private:
  struct Entry {
    std::uint64_t id;
    OnNext onNext;
    OnCompleted onCompleted;
    bool live;
  };

  struct DeliveryScope {
    explicit DeliveryScope(HandlerList& owner) : list(owner) { ++list.depth_; }
    ~DeliveryScope() { --list.depth_; }
    HandlerList& list;
  };

  void Remove(std::uint64_t id) {
    // Ids grow with subscription order and compaction keeps that order.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                               [](const auto& e, std::uint64_t key) { return e->id < key; });
    if (it == entries_.end() || (*it)->id != id || !(*it)->live) return;
    (*it)->live = false;
    hasDead_ = true;
    CompactIfIdle();
  }

  void CompactIfIdle() {
    if (depth_ > 0) return;
    const DeliveryScope scope(*this);  // removals triggered below only mark
    while (hasDead_) {
      hasDead_ = false;
      // Handlers go first, while the list is whole: their captures may dispose other entries.
      for (auto& entry : entries_) {
        if (!entry->live) {
          entry->onNext = nullptr;
          entry->onCompleted = nullptr;
        }
      }
      // Entries marked during that pass keep their handlers until the next round.
      std::erase_if(entries_, [](const auto& e) { return !e->live && !e->onNext && !e->onCompleted; });
    }
  }

  std::vector<std::unique_ptr<Entry>> entries_;  // subscription order; boxed so calls survive growth
  std::uint64_t nextId_ = 1;
  int depth_ = 0;
  bool hasDead_ = false;
};

}  // namespace lb::detail
