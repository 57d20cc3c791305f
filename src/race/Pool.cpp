/*
 * Hands out copies of a template and takes them back, so steady use creates no new objects.
 * Construction fills the queue; GetFromPool takes from the front and makes a copy only when no
 * usable one is idle. New and returned copies both enter through AddToPool, which deactivates them
 * before they wait.
 */
#include "race/Pool.h"

#include <string>
#include <utility>

#include "platform/data/Template.h"
#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/resources/Instantiate.h"

namespace lb::game {

void PooledObjectQueue::push_back(lb::GameObject& object) {
  if (count_ == slots_.size()) {
    // Unroll the ring into a larger buffer, front first.
    std::vector<lb::Ref<lb::GameObject>> grown;
    grown.reserve(slots_.empty() ? 4 : slots_.size() * 2);
    // Copies in queue order: with 4 full slots and the head at 2, slots 2, 3, 0, 1 become 0, 1, 2,
    // 3, which is why the head restarts at 0.
    for (std::size_t i = 0; i < count_; ++i) grown.push_back(slots_[(head_ + i) % slots_.size()]);
    // The spare capacity must become real empty slots, because every index wraps by slots_.size().
    grown.resize(grown.capacity());
    slots_ = std::move(grown);
    head_ = 0;
  }
  slots_[(head_ + count_) % slots_.size()] = &object;
  ++count_;
}

void PooledObjectQueue::pop_front() {
  if (count_ == 0) return;
  slots_[head_].reset();
  head_ = (head_ + 1) % slots_.size();
  --count_;
}

namespace {
std::string PoolName(const lb::TemplateRef& prefab) { return (prefab ? prefab->name() : std::string()) + " Pool"; }
}  // namespace

Pool::Pool(lb::World& world, const lb::TemplateRef& prefab, int size)
    : Pool(world, prefab, size, &world.CreateGameObject(PoolName(prefab))) {}

Pool::Pool(lb::World& world, lb::TemplateRef prefab, int size, lb::GameObject* parent)
    : world_(world), size_(size), template_(std::move(prefab)), parent_(parent) {
  if (!template_) lb::Log::Error(lb::LogSource{"Pool"}, "no template to copy; it will hand out nothing");
  if (size_ < 0) {
    lb::Log::Error(lb::LogSource{"Pool", PoolName(template_)}, "size {} is negative; building none", size_);
    size_ = 0;
  }
  FillPool();
}

void Pool::FillPool() {
  for (int i = 0; i < size_; ++i) Grow();
}

void Pool::Grow() {
  if (!template_) return;
  lb::GameObject* copy = lb::Instantiate(world_, template_);  // at the template's own pose
  if (!copy) return;
  ++made_;
  AddToPool(copy);
  if (copy->IsDestroyed()) return;  // its own creation handler may have destroyed it
  if (parent_) copy->transform().SetParent(&parent_->transform(), true);
}

void Pool::AddToPool(lb::GameObject* object) {
  if (!object || object->IsDestroyed()) return;
  object->SetActive(false);
  pool_.push_back(*object);
}

lb::GameObject* Pool::GetFromPool() {
  // A copy destroyed while it waited cannot be handed out; it is dropped, not returned broken.
  while (!pool_.empty() && (!pool_.front() || pool_.front()->IsDestroyed())) pool_.pop_front();
  if (pool_.empty()) Grow();
  // Still empty when there is no template or no copy could be made.
  if (pool_.empty()) return nullptr;
  lb::GameObject* copy = pool_.front();
  pool_.pop_front();
  // Already out of the queue here, so anything the activation sets off that asks this pool gets
  // another copy.
  copy->SetActive(true);
  return copy;
}

}  // namespace lb::game
