#pragma once

namespace lb {

class Component;
class GameObject;

// The world that owns a scene, as its objects see it: the frame loop sits above the scene layer,
// so objects report new components, pending starts and deactivations through this interface.
class SceneHost {
 public:
  virtual void RegisterComponent(Component& component) = 0;
  // An enabled component that has not started: it starts before its first step, in creation order.
  virtual void QueueStart(Component& component) = 0;
  virtual void NotifyDeactivated(GameObject& object) = 0;

 protected:
  ~SceneHost() = default;
};

}  // namespace lb
