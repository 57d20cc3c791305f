#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lb {

namespace detail {

// The switching rules, independent of the state type. A state is a component: entering it
// enables the component (its enable handler is the entry action), leaving disables it (its
// disable handler is the exit action). State components start disabled.
class StateSwitcher {
 public:
  Component* current() const { return current_.get(); }
  // The state left most recently, or none.
  Component* previous() const { return previous_.get(); }

  // Does nothing when state is already current. Otherwise leaves the current state, makes
  // state current, then enters it. Switches requested from inside an entry or exit action
  // nest, and the latest request wins: the outer switch does not undo it afterwards.
  void SwitchTo(Component& state);

 private:
  Ref<Component> current_;
  Ref<Component> previous_;
  std::uint64_t requests_ = 0;  // counts switches, so an outer switch sees a nested one
};

}  // namespace detail

// A state machine over state components of type State; it holds one current state or none.
// The states are observed, never owned: they live on their scene object.
template <class State>
class StateMachine {
  static_assert(std::is_base_of_v<Component, State>, "states are components");

 public:
  State* current() const { return static_cast<State*>(switcher_.current()); }
  State* previous() const { return static_cast<State*>(switcher_.previous()); }
  bool IsCurrent(const State& state) const { return switcher_.current() == &state; }

  void SwitchTo(State& state) { switcher_.SwitchTo(state); }

 private:
  detail::StateSwitcher switcher_;
};

}  // namespace lb
