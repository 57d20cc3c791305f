/*
 * Plays one shared controller for one component: the controller is only read here, while parameter
 * values, layer states and behaviour objects belong to the animator. Bind builds these for a new
 * controller and ends in Rebind, which resets values and layers to their defaults. Evaluate then
 * walks the layers in order, advances time and runs exit and enter hooks around a state change.
 * Hooks receive the animator and may rebind it, so binding_ counts rebinds and a changed count
 * ends the evaluation. values_, layers_ and behaviours_ are indexed in step with the controller's
 * lists, so indexing them requires bound() to succeed.
 */
#include "platform/animation/Animator.h"

#include <algorithm>

#include "platform/animation/AnimatorSystem.h"
#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/scene/GameObject.h"

namespace lb {

// Covers destruction while still registered; OnDisable nulls the pointer, so a disabled animator
// is not removed a second time.
Animator::~Animator() {
  if (system_) system_->Remove(*this);
}

void Animator::set_controllerPath(std::string_view resourcePath) {
  auto* controller = Resources::Current().Load<AnimatorController>(resourcePath);
  // A failed load still reaches Bind with null, so the previous controller stops playing.
  if (!controller) Log::Error(*this, "'{}' is not an animation controller", resourcePath);
  Bind(controller);
}

void Animator::set_runtimeAnimatorController(AnimatorController* controller) { Bind(controller); }

// Everything built for the old controller is dropped before the checks. Null or an invalid
// controller therefore leaves no values or layers, and boundTo_ stays null, which makes bound()
// return null even though controller_ may hold the invalid one.
void Animator::Bind(AnimatorController* controller) {
  ++binding_;
  controller_ = controller;
  boundTo_ = nullptr;
  values_.clear();
  layers_.clear();
  behaviours_.clear();
  warned_.clear();
  if (!controller) return;
  if (!controller->valid()) {
    Log::Error(*this, "animation controller '{}' is invalid", controller->name());
    return;
  }
  // Must precede Rebind, which returns at once unless bound() already yields the new controller.
  boundTo_ = controller;

  const StateMachineBehaviours* registry = WorldOf(*this).FindService<StateMachineBehaviours>();
  // Sized for every layer and state, including states without behaviours, because NotifyEnter and
  // NotifyExit index it unchecked.
  behaviours_.resize(controller->layers.size());
  for (std::size_t l = 0; l < controller->layers.size(); ++l) {
    const auto& states = controller->layers[l].states;
    behaviours_[l].resize(states.size());
    for (std::size_t s = 0; s < states.size(); ++s)
      for (const std::string& type : states[s].behaviours) {
        // Without the registry service every named behaviour counts as unknown. The state itself
        // stays usable and only lacks that hook.
        auto behaviour = registry ? registry->Create(type) : nullptr;
        if (!behaviour) {
          Log::Error("animation controller '{}', state '{}': unknown state behaviour '{}'", controller->name(),
                     states[s].name, type);
          continue;
        }
        behaviours_[l][s].push_back(std::move(behaviour));
      }
  }
  Rebind();
}

// Keeps the behaviour objects and the warnings already given, and runs no exit hooks. Moving
// binding_ on makes a NotifyEnter or NotifyExit in progress return false.
void Animator::Rebind() {
  const AnimatorController* controller = bound();
  if (!controller) return;
  ++binding_;
  values_.assign(controller->parameters.size(), Value{});
  for (std::size_t i = 0; i < values_.size(); ++i) {
    const auto& parameter = controller->parameters[i];
    values_[i] = Value{parameter.defaultFloat, parameter.defaultInt, parameter.defaultBool};
  }
  layers_.assign(controller->layers.size(), LayerState{});
  for (std::size_t l = 0; l < layers_.size(); ++l) layers_[l].state = controller->layers[l].defaultState;
}

// If a setter has already bound this controller the pointers match, so parameter values set before
// Awake survive.
void Animator::Awake() {
  // Level data sets the controller field directly; the runtime state is built here.
  if (controller_.get() != boundTo_) Bind(controller_.get());
}

// The reset is put off from disabling to here, so the last state stays readable while disabled,
// but values set in that time are lost when it runs. The first enable does not reset, as the flag
// starts false.
void Animator::OnEnable() {
  if (resetOnEnable_) {
    resetOnEnable_ = false;
    Rebind();
  }
  system_ = &WorldOf(*this).Service<AnimatorSystem>();
  system_->Add(*this);
}

void Animator::OnDisable() {
  if (system_) system_->Remove(*this);
  system_ = nullptr;
  // The keep flag is sampled now; changing it while disabled has no effect on the next enable.
  resetOnEnable_ = !keepAnimatorStateOnDisable;
}

// --- parameters ------------------------------------------------------------------------------

const std::vector<AnimatorControllerParameter>& Animator::parameters() const {
  // Gives the returned reference something lasting to refer to when no controller is bound.
  static const std::vector<AnimatorControllerParameter> none;
  const AnimatorController* controller = bound();
  return controller ? controller->parameters : none;
}

int Animator::layerCount() const { return static_cast<int>(layers_.size()); }

// Only the id is remembered, so a different problem with the same id stays silent until Bind
// clears the list. The list is mutable because the const getters warn too.
void Animator::WarnOnce(int id, std::string_view problem) const {
  if (std::find(warned_.begin(), warned_.end(), id) != warned_.end()) return;
  warned_.push_back(id);
  const AnimatorController* controller = bound();
  Log::Warning(*this, "parameter {} {} (controller {})", id, problem,
               controller ? controller->name() : std::string("none"));
}

// Returns an index that fits both the controller's parameters and values_, or -1 after warning.
// Types must match exactly: SetFloat on an int parameter is refused, not converted.
int Animator::FindValue(int id, AnimatorControllerParameterType type, bool triggerReadsAsBool) const {
  const AnimatorController* controller = bound();
  if (!controller) {
    WarnOnce(id, "cannot be used: no controller");
    return -1;
  }
  const int index = controller->FindParameter(id);
  if (index < 0) {
    WarnOnce(id, "does not exist");
    return -1;
  }
  const auto actual = controller->parameters[static_cast<std::size_t>(index)].type;
  const bool fits = actual == type || (triggerReadsAsBool && type == AnimatorControllerParameterType::Bool &&
                                       actual == AnimatorControllerParameterType::Trigger);
  if (!fits) {
    WarnOnce(id, "has another type");
    return -1;
  }
  return index;
}

void Animator::SetFloat(int id, float value) {
  if (int i = FindValue(id, AnimatorControllerParameterType::Float, false); i >= 0) values_[std::size_t(i)].f = value;
}
float Animator::GetFloat(int id) const {
  const int i = FindValue(id, AnimatorControllerParameterType::Float, false);
  return i >= 0 ? values_[std::size_t(i)].f : 0.0f;
}
void Animator::SetBool(int id, bool value) {
  if (int i = FindValue(id, AnimatorControllerParameterType::Bool, false); i >= 0) values_[std::size_t(i)].b = value;
}
bool Animator::GetBool(int id) const {
  // The one caller that lets a trigger pass as a bool; SetBool on a trigger is refused.
  const int i = FindValue(id, AnimatorControllerParameterType::Bool, true);
  return i >= 0 && values_[std::size_t(i)].b;
}
void Animator::SetInteger(int id, int value) {
  if (int i = FindValue(id, AnimatorControllerParameterType::Int, false); i >= 0) values_[std::size_t(i)].i = value;
}
int Animator::GetInteger(int id) const {
  const int i = FindValue(id, AnimatorControllerParameterType::Int, false);
  return i >= 0 ? values_[std::size_t(i)].i : 0;
}
void Animator::SetTrigger(int id) {
  if (int i = FindValue(id, AnimatorControllerParameterType::Trigger, false); i >= 0) values_[std::size_t(i)].b = true;
}
void Animator::ResetTrigger(int id) {
  if (int i = FindValue(id, AnimatorControllerParameterType::Trigger, false); i >= 0) values_[std::size_t(i)].b = false;
}

// --- states ----------------------------------------------------------------------------------

AnimatorStateInfo Animator::Info(int layer) const {
  // Unchecked: callers must have a bound controller and a layer in range.
  const LayerState& runtime = layers_[std::size_t(layer)];
  const AnimatorState& state = boundTo_->layers[std::size_t(layer)].states[std::size_t(runtime.state)];
  AnimatorStateInfo info;
  info.shortNameHash = state.nameHash;
  info.fullPathHash = state.fullPathHash;
  info.normalizedTime = runtime.normalizedTime;
  info.length = state.length;
  info.speed = state.speed;
  info.loop = state.loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (!bound() || layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
  return Info(layer);
}

// An empty condition list holds, which is how a transition with only an exit time can fire.
bool Animator::ConditionsHold(const AnimatorStateTransition& transition) const {
  for (const AnimatorCondition& c : transition.conditions) {
    const Value& v = values_[std::size_t(c.parameter)];
    const bool isInt = boundTo_->parameters[std::size_t(c.parameter)].type == AnimatorControllerParameterType::Int;
    // Ints are compared as floats, which is exact up to 16,777,216. For bools and triggers the
    // number is unused.
    const float number = isInt ? static_cast<float>(v.i) : v.f;
    bool holds = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: holds = v.b; break;
      case AnimatorConditionMode::IfNot: holds = !v.b; break;
      case AnimatorConditionMode::Greater: holds = number > c.threshold; break;
      case AnimatorConditionMode::Less: holds = number < c.threshold; break;
      case AnimatorConditionMode::Equals: holds = number == c.threshold; break;
      case AnimatorConditionMode::NotEqual: holds = number != c.threshold; break;
    }
    if (!holds) return false;
  }
  return true;
}

// The first match wins, so list order is priority, and any-state transitions come before the
// state's own. An any-state exit time is measured against whichever state is current. The result
// points into the controller's data.
const AnimatorStateTransition* Animator::ChooseTransition(int layer) const {
  const LayerState& runtime = layers_[std::size_t(layer)];
  const AnimatorControllerLayer& data = boundTo_->layers[std::size_t(layer)];
  auto ready = [&](const AnimatorStateTransition& t) {
    return (!t.hasExitTime || runtime.normalizedTime >= t.exitTime) && ConditionsHold(t);
  };
  for (const auto& t : data.anyStateTransitions)
    if ((t.canTransitionToSelf || t.destinationState != runtime.state) && ready(t)) return &t;
  for (const auto& t : data.states[std::size_t(runtime.state)].transitions)
    if (ready(t)) return &t;
  return nullptr;
}

bool Animator::NotifyEnter(int layer) {
  const unsigned binding = binding_;
  auto& list = behaviours_[std::size_t(layer)][std::size_t(layers_[std::size_t(layer)].state)];
  // Taken once, so every hook of this call sees the same state and time, whatever earlier hooks
  // changed.
  const AnimatorStateInfo info = Info(layer);
  for (std::size_t i = 0; i < list.size() && binding == binding_; ++i) list[i]->OnStateEnter(*this, info, layer);
  return binding == binding_;
}

// Must run before the layer's state changes, since both the hook list and the info come from the
// current state.
bool Animator::NotifyExit(int layer) {
  const unsigned binding = binding_;
  auto& list = behaviours_[std::size_t(layer)][std::size_t(layers_[std::size_t(layer)].state)];
  const AnimatorStateInfo info = Info(layer);
  for (std::size_t i = 0; i < list.size() && binding == binding_; ++i) list[i]->OnStateExit(*this, info, layer);
  return binding == binding_;
}

void Animator::Evaluate(float seconds) {
  const AnimatorController* controller = bound();
  if (!controller) return;
  for (std::size_t l = 0; l < layers_.size(); ++l) {
    const int layer = static_cast<int>(l);
    if (!layers_[l].entered) {
      // Set before the hooks run. The first step adds no time, so the state begins at 0, yet a
      // transition may already fire below.
      layers_[l].entered = true;
      if (!NotifyEnter(layer)) return;
    } else {
      const AnimatorState& state = controller->layers[l].states[std::size_t(layers_[l].state)];
      // With 0.5 seconds, speed 2, state speed 1 and length 4 this adds 0.25. The value is not
      // wrapped at 1, so an exit time of 2.5 means two and a half lengths.
      layers_[l].normalizedTime += seconds * speed * state.speed / state.length;
    }
    // One transition per layer and frame.
    const AnimatorStateTransition* transition = ChooseTransition(layer);
    if (!transition) continue;
    // Cleared before the hooks, so a trigger set again by a hook is kept. Values are shared by all
    // layers: if layers 0 and 1 test the same trigger, layer 0 uses it up and layer 1 no longer
    // sees it in this step.
    for (const AnimatorCondition& c : transition->conditions)
      if (controller->parameters[std::size_t(c.parameter)].type == AnimatorControllerParameterType::Trigger)
        values_[std::size_t(c.parameter)].b = false;
    const int destination = transition->destinationState;
    if (!NotifyExit(layer)) return;
    layers_[l].state = destination;
    // Time beyond the exit point is not carried over: leaving at 1.2 with exit time 1 still starts
    // the next state at 0.
    layers_[l].normalizedTime = 0.0f;
    if (!NotifyEnter(layer)) return;
  }
}

}  // namespace lb
