#include "platform/ui/UiEvent.h"

#include <algorithm>

namespace lb {

namespace detail {
struct ListenerList {
  struct Entry {
    ListenerId id;
    std::shared_ptr<std::function<void()>> run;  // null once removed
  };
  std::vector<Entry> entries;
  ListenerId nextId = 1;
  int invoking = 0;

  bool Remove(ListenerId id) {
    for (auto& entry : entries)
      if (entry.id == id && entry.run) {
        entry.run.reset();
        if (invoking == 0) Compact();
        return true;
      }
    return false;
  }
  void Compact() {
    std::erase_if(entries, [](const Entry& e) { return !e.run; });
  }
};
}  // namespace detail

ScopedListener::ScopedListener(ScopedListener&& other) noexcept : list_(std::move(other.list_)), id_(other.id_) {
  other.id_ = 0;
}

ScopedListener& ScopedListener::operator=(ScopedListener&& other) noexcept {
  if (this != &other) {
    reset();
    list_ = std::move(other.list_);
    id_ = other.id_;
    other.id_ = 0;
  }
  return *this;
}

void ScopedListener::reset() {
  if (auto list = list_.lock(); list && id_ != 0) list->Remove(id_);
  list_.reset();
  id_ = 0;
}

UiEvent::UiEvent() : list_(std::make_shared<detail::ListenerList>()) {}

ListenerId UiEvent::AddListener(std::function<void()> listener) {
  if (!listener) return 0;
  const ListenerId id = list_->nextId++;
  list_->entries.push_back({id, std::make_shared<std::function<void()>>(std::move(listener))});
  return id;
}

ScopedListener UiEvent::AddScopedListener(std::function<void()> listener) {
  const ListenerId id = AddListener(std::move(listener));
  return id == 0 ? ScopedListener{} : ScopedListener{list_, id};
}

bool UiEvent::RemoveListener(ListenerId id) { return id != 0 && list_->Remove(id); }

void UiEvent::RemoveAllListeners() {
  for (auto& entry : list_->entries) entry.run.reset();
  if (list_->invoking == 0) list_->Compact();
}

std::size_t UiEvent::listenerCount() const {
  return static_cast<std::size_t>(
      std::count_if(list_->entries.begin(), list_->entries.end(), [](const auto& e) { return e.run != nullptr; }));
}

void UiEvent::Invoke() {
  const auto list = list_;  // a listener may drop the owner of this event
  ++list->invoking;
  const std::size_t count = list->entries.size();
  for (std::size_t i = 0; i < count; ++i) {
    const auto run = list->entries[i].run;  // keeps a listener that removes itself alive
    if (run) (*run)();
  }
  if (--list->invoking == 0) list->Compact();
}

}  // namespace lb
