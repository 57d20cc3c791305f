#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/animation/StateMachineBehaviour.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lb {

class AnimatorSystem;

enum class AnimatorUpdateMode {
  Normal,        // scaled frame time
  UnscaledTime,  // real frame time, unaffected by the time scale
};

// Plays an animation controller: parameters set by game code drive transitions between the
// named states of each layer. Evaluated once per frame by the animator system, after the
// every-frame handlers; transitions are instant (there are no clips to blend).
class Animator final : public Component {
 public:
  static constexpr int StringToHash(std::string_view name) { return AnimatorHash(name); }

  ~Animator() override;
  std::string_view typeName() const override { return "Animator"; }

  // Plays the controller asset at a resource path ("Animation/Character"); a missing or bad
  // asset is logged and leaves the animator without a controller.
  void set_controllerPath(std::string_view resourcePath);
  // Plays a controller (observed: its owner, normally the resources service, keeps it alive);
  // parameters and states start from their defaults.
  void set_runtimeAnimatorController(AnimatorController* controller);
  const AnimatorController* runtimeAnimatorController() const { return bound(); }

  float speed = 1.0f;  // multiplies the time of every state
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  // When false, a disabled animator starts again from its defaults when next enabled.
  bool keepAnimatorStateOnDisable = false;

  // Parameters, by name hash or name. An unknown name or the wrong type is warned about once
  // per animator and changes nothing; reads then give 0 or false.
  void SetFloat(int id, float value);
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  float GetFloat(int id) const;
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  void SetBool(int id, bool value);
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  bool GetBool(int id) const;  // also reads whether a trigger is set
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  void SetInteger(int id, int value);
  void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
  int GetInteger(int id) const;
  int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
  // Stays set until a transition that tests it fires, which clears it.
  void SetTrigger(int id);
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void ResetTrigger(int id);
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }

  // The controller's parameters in declaration order; empty without a controller.
  const std::vector<AnimatorControllerParameter>& parameters() const;
  int parameterCount() const { return static_cast<int>(parameters().size()); }
  int layerCount() const;
  // An unknown layer gives an empty state (no name matches).
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  // Its shortNameHash alone, for callers that ask every frame.
  int GetCurrentStateNameHash(int layer) const {
    if (!bound() || layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
    return boundTo_->layers[std::size_t(layer)].states[std::size_t(layers_[std::size_t(layer)].state)].nameHash;
  }

  // Back to the default states and parameter values; enter hooks run at the next evaluation.
  void Rebind();
  // One evaluation step of the given seconds (before speed); the animator system calls it.
  void Evaluate(float seconds);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Value {
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };
  struct LayerState {
    int state = 0;
    float normalizedTime = 0.0f;
    bool entered = false;  // enter hooks of the current state delivered
  };
  using Behaviours = std::vector<std::unique_ptr<StateMachineBehaviour>>;

  void Bind(AnimatorController* controller);
  // The controller the runtime state was built for, while it lives.
  const AnimatorController* bound() const { return controller_.get() == boundTo_ ? boundTo_ : nullptr; }
  int FindValue(int id, AnimatorControllerParameterType type, bool triggerReadsAsBool) const;
  void WarnOnce(int id, std::string_view problem) const;
  bool ConditionsHold(const AnimatorStateTransition& transition) const;
  const AnimatorStateTransition* ChooseTransition(int layer) const;
  AnimatorStateInfo Info(int layer) const;
  // False when a hook rebound the animator, which ends the evaluation.
  bool NotifyEnter(int layer);
  bool NotifyExit(int layer);

  friend void RegisterAnimationComponents(ComponentRegistry& registry);
  Ref<AnimatorController> controller_;  // serialised as {"asset": "Animation/Character"}
  const AnimatorController* boundTo_ = nullptr;
  std::vector<Value> values_;
  std::vector<LayerState> layers_;
  std::vector<std::vector<Behaviours>> behaviours_;  // per layer, per state
  unsigned binding_ = 0;                             // moves on at each rebind
  bool resetOnEnable_ = false;
  AnimatorSystem* system_ = nullptr;  // where it is registered while enabled; outlives it
  mutable std::vector<int> warned_;
};

}  // namespace lb
