#pragma once

#include <cstdint>
#include <string>

#include "platform/scene/Ref.h"

namespace lb {

// Root of everything the scene owns: a name and a liveness slot that handles check.
class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

  // Marked by Destroy; the object is removed at the end of the frame.
  bool IsDestroyed() const { return destroyed_; }

  // Unique for the run; stable for the object's life.
  std::uint64_t instanceId() const { return (std::uint64_t(liveGeneration_) << 32) | liveSlot_; }

  std::uint32_t liveSlot() const { return liveSlot_; }
  std::uint32_t liveGeneration() const { return liveGeneration_; }

 protected:
  Object();

 private:
  friend class World;
  friend class GameObject;
  std::string name_;
  std::uint32_t liveSlot_ = 0;
  std::uint32_t liveGeneration_ = 0;
  bool destroyed_ = false;
};

}  // namespace lb
