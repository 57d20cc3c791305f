#pragma once

#include <cstddef>
#include <vector>

#include "platform/scene/Component.h"

namespace lb {

// The components that take part in one pass of the frame loop, in creation order. A member added
// while the pass runs is visited by that run; removal keeps the order, and a running pass goes on
// with the member it was about to visit.
class ComponentPass {
 public:
  explicit ComponentPass(std::size_t capacity) { members_.reserve(capacity); }

  void Add(Component& component) { members_.push_back(&component); }
  // Before the running pass's next member it waits for the next run; at or after it, this run visits it.
  void Insert(std::size_t index, Component& component) {
    members_.insert(members_.begin() + static_cast<std::ptrdiff_t>(index), &component);
    if (index < next_) ++next_;
  }

  // Indexes rather than iterates: visitors add components.
  template <class Visit>
  void Run(Visit&& visit) {
    const std::size_t outer = next_;  // a frame stepped from inside a handler
    for (next_ = 0; next_ < members_.size();) visit(*members_[next_++]);
    next_ = outer;
  }

  template <class Remove>
  void RemoveIf(Remove&& remove) {
    std::size_t kept = 0;
    std::size_t keptBeforeNext = 0;
    for (std::size_t i = 0; i < members_.size(); ++i) {
      if (remove(*members_[i])) continue;
      if (i < next_) ++keptBeforeNext;
      members_[kept++] = members_[i];
    }
    members_.resize(kept);
    next_ = keptBeforeNext;
  }

  void Clear() {
    members_.clear();
    next_ = 0;
  }

  const std::vector<Component*>& members() const { return members_; }

 private:
  std::vector<Component*> members_;
  std::size_t next_ = 0;  // of the running pass
};

}  // namespace lb
