/*
 * Turns a JSON document into parameters and layers whose cross-references are list indices, so
 * playback needs no name lookups for states or conditions. Each parse helper checks its piece and
 * throws through Fail, passing along a text that says where in the document it is; Read catches
 * the error and returns it as a message. Order matters: parameters are read before layers because
 * conditions look them up, and a layer's states before its transitions. FromText and OnLoaded both
 * go through Read, so text and asset files obey the same rules.
 */
#include "platform/animation/AnimatorController.h"

#include <initializer_list>
#include <stdexcept>

#include <spdlog/fmt/fmt.h>

#include "platform/log/Log.h"

namespace lb {

// Returns the first match; Read refuses a second parameter with the same hash, so for a parsed
// controller it is the only one.
int AnimatorController::FindParameter(int nameHash) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].nameHash == nameHash) return static_cast<int>(i);
  return -1;
}

// Takes either form of the name: for a state Idle in layer Base Layer, the hash of "Idle" or of
// "Base Layer.Idle". An unknown layer gives -1, like an unknown state.
int AnimatorController::FindState(int layer, int nameHash) const {
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
  const auto& states = layers[static_cast<std::size_t>(layer)].states;
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].nameHash == nameHash || states[i].fullPathHash == nameHash) return static_cast<int>(i);
  return -1;
}

namespace {

using json = Json;

// Carries a finished message up to Read, which handles it together with other standard exceptions.
struct ParseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

template <class... Args>
[[noreturn]] void Fail(fmt::format_string<Args...> format, Args&&... args) {
  // Never returns, which lets the parsers below end in a call to Fail without a return value.
  throw ParseError(fmt::format(format, std::forward<Args>(args)...));
}

void ExpectObject(const json& value, std::string_view where) {
  if (!value.is_object()) Fail("{} must be an object", where);
}

// Makes a misspelt optional field an error instead of a silently used default. Call it after
// ExpectObject, as it assumes an object.
void ExpectKnownKeys(const json& object, std::string_view where, std::initializer_list<std::string_view> known) {
  for (const auto& [key, value] : object.items()) {
    bool found = false;
    for (std::string_view k : known) found = found || k == key;
    if (!found) Fail("{}: unknown field '{}'", where, key);
  }
}

// A key that is present with a null value still counts as found, so "exitTime": null is rejected
// as not a number instead of being treated as absent. The pointer refers into the object and lasts
// no longer than it.
const json* Find(const json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// A missing key and a value of another type give the same error; an empty string passes.
std::string RequireString(const json& object, const char* key, std::string_view where) {
  const json* value = Find(object, key);
  if (!value || !value->is_string()) Fail("{}: '{}' must be a string", where, key);
  return value->get<std::string>();
}

// The fallback is for a missing key only. A value of the wrong type is an error, here and in
// BoolOr and ArrayOrEmpty.
float NumberOr(const json& object, const char* key, float fallback, std::string_view where) {
  const json* value = Find(object, key);
  if (!value) return fallback;
  if (!value->is_number()) Fail("{}: '{}' must be a number", where, key);
  return value->get<float>();
}

bool BoolOr(const json& object, const char* key, bool fallback, std::string_view where) {
  const json* value = Find(object, key);
  if (!value) return fallback;
  if (!value->is_boolean()) Fail("{}: '{}' must be true or false", where, key);
  return value->get<bool>();
}

const json& ArrayOrEmpty(const json& object, const char* key, std::string_view where) {
  // Static, because the function returns a reference that callers loop over after it has returned.
  static const json empty = json::array();
  const json* value = Find(object, key);
  if (!value) return empty;
  if (!value->is_array()) Fail("{}: '{}' must be an array", where, key);
  return *value;
}

AnimatorControllerParameterType ParseParameterType(const std::string& text, std::string_view where) {
  if (text == "float") return AnimatorControllerParameterType::Float;
  if (text == "int") return AnimatorControllerParameterType::Int;
  if (text == "bool") return AnimatorControllerParameterType::Bool;
  if (text == "trigger") return AnimatorControllerParameterType::Trigger;
  Fail("{}: type '{}' is not one of float, int, bool, trigger", where, text);
}

// Only the default field that matches the type is filled; the others keep their initial values.
// Without a "default" the parameter starts at 0 or false.
AnimatorControllerParameter ParseParameter(const json& value, std::string_view where) {
  ExpectObject(value, where);
  ExpectKnownKeys(value, where, {"name", "type", "default"});
  AnimatorControllerParameter parameter;
  parameter.name = RequireString(value, "name", where);
  parameter.nameHash = AnimatorHash(parameter.name);
  parameter.type = ParseParameterType(RequireString(value, "type", where), where);
  const json* fallback = Find(value, "default");
  if (!fallback) return parameter;
  switch (parameter.type) {
    case AnimatorControllerParameterType::Float:
      if (!fallback->is_number()) Fail("{}: default of float '{}' must be a number", where, parameter.name);
      parameter.defaultFloat = fallback->get<float>();
      break;
    case AnimatorControllerParameterType::Int:
      // Stricter than the float case: a float parameter accepts 3 as its default, but an int
      // parameter refuses 2.5 instead of rounding it.
      if (!fallback->is_number_integer()) Fail("{}: default of int '{}' must be an integer", where, parameter.name);
      parameter.defaultInt = fallback->get<int>();
      break;
    case AnimatorControllerParameterType::Bool:
      if (!fallback->is_boolean()) Fail("{}: default of bool '{}' must be true or false", where, parameter.name);
      parameter.defaultBool = fallback->get<bool>();
      break;
    // Even an explicit false is refused: a trigger starts unset.
    case AnimatorControllerParameterType::Trigger: Fail("{}: trigger '{}' takes no default", where, parameter.name);
  }
  return parameter;
}

AnimatorConditionMode ParseMode(const std::string& text, std::string_view where) {
  if (text == "if") return AnimatorConditionMode::If;
  if (text == "ifNot") return AnimatorConditionMode::IfNot;
  if (text == "greater") return AnimatorConditionMode::Greater;
  if (text == "less") return AnimatorConditionMode::Less;
  if (text == "equals") return AnimatorConditionMode::Equals;
  if (text == "notEqual") return AnimatorConditionMode::NotEqual;
  Fail("{}: mode '{}' is not one of if, ifNot, greater, less, equals, notEqual", where, text);
}

// Decides which tests a parameter type allows, so ConditionsHold can read the matching value
// without checking again. A trigger can only be tested for being set, and equality is limited to
// ints: "equals" on a float parameter is an error.
bool ModeFits(AnimatorConditionMode mode, AnimatorControllerParameterType type) {
  using M = AnimatorConditionMode;
  using T = AnimatorControllerParameterType;
  switch (mode) {
    case M::If: return type == T::Bool || type == T::Trigger;
    case M::IfNot: return type == T::Bool;
    case M::Greater:
    case M::Less: return type == T::Float || type == T::Int;
    case M::Equals:
    case M::NotEqual: return type == T::Int;
  }
  // Reached only by a value outside the enum.
  return false;
}

AnimatorCondition ParseCondition(const json& value, const AnimatorController& controller, std::string_view where) {
  ExpectObject(value, where);
  ExpectKnownKeys(value, where, {"parameter", "mode", "threshold"});
  const std::string name = RequireString(value, "parameter", where);
  // Looks only at parameters already read into the controller, which is why Read must finish them
  // before any layer.
  const int index = controller.FindParameter(AnimatorHash(name));
  if (index < 0) Fail("{}: no parameter named '{}'", where, name);
  const std::string modeText = RequireString(value, "mode", where);
  AnimatorCondition condition;
  condition.mode = ParseMode(modeText, where);
  condition.parameter = index;
  const auto type = controller.parameters[static_cast<std::size_t>(index)].type;
  if (!ModeFits(condition.mode, type)) Fail("{}: mode '{}' does not apply to parameter '{}'", where, modeText, name);
  // The four comparing modes must have a threshold and the two bool modes must not, so the
  // fallback of 0 below is used only where no threshold is read.
  const bool compares = condition.mode != AnimatorConditionMode::If && condition.mode != AnimatorConditionMode::IfNot;
  if (compares && !Find(value, "threshold")) Fail("{}: mode '{}' needs a threshold", where, modeText);
  if (!compares && Find(value, "threshold")) Fail("{}: mode '{}' takes no threshold", where, modeText);
  condition.threshold = NumberOr(value, "threshold", 0.0f, where);
  return condition;
}

// Compares whole names, not hashes, and returns the first match, which ParseLayer relies on to
// detect duplicates.
int StateIndex(const std::vector<AnimatorState>& states, const std::string& name) {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

AnimatorStateTransition ParseTransition(const json& value, const AnimatorController& controller,
                                        const std::vector<AnimatorState>& states, bool fromAnyState,
                                        std::string_view where) {
  ExpectObject(value, where);
  // canTransitionToSelf is accepted on any-state transitions only; elsewhere it is reported as an
  // unknown field.
  if (fromAnyState)
    ExpectKnownKeys(value, where, {"to", "conditions", "exitTime", "canTransitionToSelf"});
  else
    ExpectKnownKeys(value, where, {"to", "conditions", "exitTime"});
  AnimatorStateTransition transition;
  const std::string to = RequireString(value, "to", where);
  // Needs the layer's full state list, as the destination is stored as an index into it.
  transition.destinationState = StateIndex(states, to);
  if (transition.destinationState < 0) Fail("{}: no state named '{}'", where, to);
  // From here on messages also name the destination, as in "layer 'Base Layer', transition from
  // 'Idle' to 'Run', condition 0".
  const std::string at = fmt::format("{} to '{}'", where, to);
  const json& conditions = ArrayOrEmpty(value, "conditions", at);
  for (std::size_t i = 0; i < conditions.size(); ++i)
    transition.conditions.push_back(ParseCondition(conditions[i], controller, fmt::format("{}, condition {}", at, i)));
  // The mere presence of the field turns the exit time on. An exit time of 0 is allowed and is met
  // from the moment the state is entered.
  transition.hasExitTime = Find(value, "exitTime") != nullptr;
  transition.exitTime = NumberOr(value, "exitTime", 1.0f, at);
  if (transition.hasExitTime && transition.exitTime < 0.0f) Fail("{}: exitTime must not be negative", at);
  transition.canTransitionToSelf = BoolOr(value, "canTransitionToSelf", true, at);
  // Without either, the transition would fire on every frame.
  if (transition.conditions.empty() && (fromAnyState || !transition.hasExitTime))
    Fail("{}: a transition needs a condition{}", at, fromAnyState ? "" : " or an exit time");
  return transition;
}

// Reads all of a state except its transitions, whose key is accepted here but parsed later by
// ParseLayer, once every state is known.
AnimatorState ParseStateHeader(const json& value, const std::string& layerName, std::string_view where) {
  ExpectObject(value, where);
  ExpectKnownKeys(value, where, {"name", "length", "loop", "speed", "transitions", "behaviours"});
  AnimatorState state;
  state.name = RequireString(value, "name", where);
  state.nameHash = AnimatorHash(state.name);
  state.fullPathHash = AnimatorHash(layerName + "." + state.name);
  const std::string at = fmt::format("{} '{}'", where, state.name);
  state.length = NumberOr(value, "length", 1.0f, at);
  // Evaluate divides by the length, so 0 must not get through. Written as a negation so that a NaN
  // would fail as well.
  if (!(state.length > 0.0f)) Fail("{}: length must be above 0 seconds", at);
  state.loop = BoolOr(value, "loop", false, at);
  // Not limited: a speed of 0 is accepted and holds the state's time still.
  state.speed = NumberOr(value, "speed", 1.0f, at);
  for (const json& behaviour : ArrayOrEmpty(value, "behaviours", at)) {
    if (!behaviour.is_string()) Fail("{}: behaviours must be type names", at);
    // Names are not checked here; Bind resolves them and logs those it cannot create.
    state.behaviours.push_back(behaviour.get<std::string>());
  }
  return state;
}

AnimatorControllerLayer ParseLayer(const json& value, const AnimatorController& controller, std::size_t index) {
  const std::string where = fmt::format("layer {}", index);
  ExpectObject(value, where);
  ExpectKnownKeys(value, where, {"name", "defaultState", "states", "anyStateTransitions"});
  AnimatorControllerLayer layer;
  // An unnamed layer is called "Base Layer" if it comes first, otherwise by its index, such as
  // "layer 2". The name matters beyond messages, since it goes into each state's fullPathHash.
  layer.name = Find(value, "name") ? RequireString(value, "name", where) : (index == 0 ? "Base Layer" : where);
  const std::string at = fmt::format("layer '{}'", layer.name);
  const json& states = ArrayOrEmpty(value, "states", at);
  if (states.empty()) Fail("{}: needs at least one state", at);
  // States first, so transitions may name states declared after them.
  for (const json& state : states) {
    layer.states.push_back(ParseStateHeader(state, layer.name, fmt::format("{}, state", at)));
    // The new state must be the first with its name. If Idle is at 0 and a second Idle is added at
    // 2, StateIndex gives 0, not 2, and the layer is refused.
    if (StateIndex(layer.states, layer.states.back().name) != static_cast<int>(layer.states.size()) - 1)
      Fail("{}: two states named '{}'", at, layer.states.back().name);
  }
  for (std::size_t i = 0; i < states.size(); ++i) {
    // The reference stays valid because layer.states no longer grows, and index i is the same in
    // both lists since the states were added in document order.
    AnimatorState& state = layer.states[i];
    const json& transitions = ArrayOrEmpty(states[i], "transitions", at);
    for (const json& transition : transitions)
      state.transitions.push_back(ParseTransition(transition, controller, layer.states, false,
                                                  fmt::format("{}, transition from '{}'", at, state.name)));
  }
  for (const json& transition : ArrayOrEmpty(value, "anyStateTransitions", at))
    layer.anyStateTransitions.push_back(
        ParseTransition(transition, controller, layer.states, true, fmt::format("{}, any-state transition", at)));
  // Without this field defaultState stays 0, the first state declared.
  if (Find(value, "defaultState")) {
    const std::string name = RequireString(value, "defaultState", at);
    layer.defaultState = StateIndex(layer.states, name);
    if (layer.defaultState < 0) Fail("{}: default state '{}' is not one of its states", at, name);
  }
  return layer;
}

}  // namespace

// Replaces whatever the controller held before. An empty string means success.
std::string AnimatorController::Read(const Json& document) {
  parameters.clear();
  layers.clear();
  const std::string controllerName = resourcePath().empty() ? name() : resourcePath();
  try {
    ExpectObject(document, "controller");
    // "type" is allowed but neither required nor looked at, so the document built by OnLoaded can
    // leave it out.
    ExpectKnownKeys(document, "controller", {"type", "parameters", "layers"});
    const json& parameterList = ArrayOrEmpty(document, "parameters", "controller");
    for (std::size_t i = 0; i < parameterList.size(); ++i) {
      parameters.push_back(ParseParameter(parameterList[i], fmt::format("parameter {}", i)));
      // Compares hashes, because parameters are looked up by hash alone. If the one just added at
      // index 3 matches an earlier one at 1, FindParameter returns 1 and the document is refused.
      if (FindParameter(parameters.back().nameHash) != static_cast<int>(i))
        Fail("two parameters named '{}'", parameters.back().name);
    }
    const json& layerList = ArrayOrEmpty(document, "layers", "controller");
    if (layerList.empty()) Fail("needs at least one layer");
    // Collected apart and moved in last, so valid() stays false while layers are being parsed. The
    // parameters, by contrast, go straight into the member, where ParseCondition finds them.
    std::vector<AnimatorControllerLayer> read;
    for (std::size_t i = 0; i < layerList.size(); ++i) read.push_back(ParseLayer(layerList[i], *this, i));
    layers = std::move(read);
  } catch (const std::exception& e) {
    // Parameters may already be filled when a layer fails; clearing both lists leaves no half-read
    // controller, and valid() returns false.
    parameters.clear();
    layers.clear();
    return fmt::format("animation controller '{}': {}", controllerName, e.what());
  }
  return {};
}

std::unique_ptr<AnimatorController> AnimatorController::FromText(std::string_view text, std::string name) {
  auto controller = std::make_unique<AnimatorController>();
  // Set before parsing so that the error messages can name the controller.
  controller->set_name(std::move(name));
  const auto document = ParseJson(text, controller->name());
  const std::string error = !document
                                ? fmt::format("animation controller '{}': {}", controller->name(), document.error())
                                : controller->Read(*document);
  if (error.empty()) return controller;
  Log::Error("{}", error);
  return nullptr;
}

// Rebuilds a document from the two stored parts and hands it to Read. A part that is null is left
// out: missing parameters are fine, but missing layers fail with "needs at least one layer". After
// an error the asset still exists but is not valid(), and Bind refuses it.
void AnimatorController::OnLoaded() {
  Json document = Json::object();
  if (!parametersSource_.value.is_null()) document["parameters"] = parametersSource_.value;
  if (!layersSource_.value.is_null()) document["layers"] = layersSource_.value;
  if (const std::string error = Read(document); !error.empty()) Log::Error("{}", error);
}

}  // namespace lb
