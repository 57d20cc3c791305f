#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/lifecycle/World.h"

namespace lb {

class Animator;

// What an animator reports about the state a layer is in.
struct AnimatorStateInfo {
  int shortNameHash = 0;        // hash of the state's name
  int fullPathHash = 0;         // hash of "Layer.State"
  float normalizedTime = 0.0f;  // time in the state / length; goes past 1 (loops count up)
  float length = 0.0f;          // seconds
  float speed = 1.0f;
  bool loop = false;

  // True for the state's own name or its "Layer.State" path.
  constexpr bool IsName(std::string_view name) const {
    const int hash = AnimatorHash(name);
    return hash == shortNameHash || hash == fullPathHash;
  }
};

// Behaviour attached to a state of a controller. Each animator gets its own instances, made when
// its controller is bound; the hooks run inside the animator's evaluation.
class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
  virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
};

// State behaviour types by the name controller assets use. An engine service, so a reset world
// starts without game registrations; the game registers its types at start-up.
class StateMachineBehaviours final : public WorldService {
 public:
  using Factory = std::function<std::unique_ptr<StateMachineBehaviour>()>;

  explicit StateMachineBehaviours(World& /*world*/) {}

  // Replaces an earlier registration of the same name.
  void Register(std::string typeName, Factory factory);
  template <class T>
  void Register(std::string typeName) {
    Register(std::move(typeName), [] { return std::make_unique<T>(); });
  }
  bool Contains(std::string_view typeName) const;
  // A new instance, or none for an unknown name.
  std::unique_ptr<StateMachineBehaviour> Create(std::string_view typeName) const;

 private:
  std::vector<std::pair<std::string, Factory>> factories_;
};

}  // namespace lb
