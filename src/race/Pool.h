#pragma once

#include <cstddef>
#include <vector>

#include "platform/data/TemplateRef.h"
#include "platform/lifecycle/World.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace lb::game {

// Idle copies, first in first out. A ring over one buffer: once the pool has grown, giving copies
// back and taking them again allocates nothing.
class PooledObjectQueue {
 public:
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // The i-th copy from the front; none once destroyed.
  lb::GameObject* operator[](std::size_t i) const { return slots_[(head_ + i) % slots_.size()].get(); }
  lb::GameObject* front() const { return (*this)[0]; }

  void push_back(lb::GameObject& object);
  void pop_front();

 private:
  std::vector<lb::Ref<lb::GameObject>> slots_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

// Ready-made copies of a stored template, reused instead of made and destroyed at every use.
// Owned by the component that built it; the copies and the parent belong to the scene. A copy
// handed out belongs to the caller until it is given back, exactly once, with AddToPool.
class Pool {
 public:
  // `size` idle copies under a new object named "<template name> Pool" in the world's active scene.
  Pool(lb::World& world, const lb::TemplateRef& prefab, int size);
  // `size` idle copies under `parent` (none: at the root of the world's active scene); no object
  // is created.
  Pool(lb::World& world, lb::TemplateRef prefab, int size, lb::GameObject* parent);

  // The oldest idle copy, activated; a new copy when none is idle. None only without a template.
  lb::GameObject* GetFromPool();
  // Deactivates the copy and queues it; a missing or destroyed one is ignored.
  void AddToPool(lb::GameObject* object);
  const PooledObjectQueue& ObjectPool() const { return pool_; }
  // Makes `size` more idle copies.
  void FillPool();
  // Copies made since the pool was built, those of its first filling included.
  int CopiesMade() const { return made_; }

 private:
  void Grow();

  lb::World& world_;
  int size_;  // copies made when the pool is built
  int made_ = 0;
  lb::TemplateRef template_;  // shared with the resources cache
  PooledObjectQueue pool_;
  lb::Ref<lb::GameObject> parent_;  // the scene's; new copies go under it
};

}  // namespace lb::game
