#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace lb {

// Components an engine service visits every frame. Each member adds itself when enabled and
// removes itself when disabled, so the pointers stay valid; removals during a visit leave holes
// that are closed afterwards, and members added during a visit are visited at the end.
template <class T>
class ObservedList {
 public:
  explicit ObservedList(std::size_t capacity = 64) { members_.reserve(capacity); }

  // Room for this many members, so that adding up to that many later allocates nothing.
  void Reserve(std::size_t capacity) { members_.reserve(capacity); }
  std::size_t capacity() const { return members_.capacity(); }
  void Add(T& member) {
    if (std::find(members_.begin(), members_.end(), &member) == members_.end()) members_.push_back(&member);
  }
  void Remove(T& member) {
    auto it = std::find(members_.begin(), members_.end(), &member);
    if (it == members_.end()) return;
    if (visiting_) {
      *it = nullptr;
      holes_ = true;
    } else {
      members_.erase(it);
    }
  }
  std::size_t size() const {
    return static_cast<std::size_t>(std::count_if(members_.begin(), members_.end(), [](T* m) { return m; }));
  }

  template <class F>
  void ForEach(F&& visit) {
    const bool outer = !visiting_;
    visiting_ = true;
    for (std::size_t i = 0; i < members_.size(); ++i)
      if (T* member = members_[i]) visit(*member);
    if (!outer) return;
    visiting_ = false;
    if (holes_) {
      std::erase(members_, nullptr);
      holes_ = false;
    }
  }
  // First member (in joining order) for which pick is true, or none.
  template <class F>
  T* Find(F&& pick) const {
    for (T* member : members_)
      if (member && pick(*member)) return member;
    return nullptr;
  }

 private:
  std::vector<T*> members_;
  bool visiting_ = false;
  bool holes_ = false;
};

}  // namespace lb
