#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/DataAsset.h"
#include "platform/data/FieldTraits.h"
#include "platform/data/Json.h"

namespace lb {

class ComponentRegistry;

// Stable 32-bit hash of a parameter or state name (CRC-32), the same in every run and build.
constexpr int AnimatorHash(std::string_view name) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char c : name) {
    crc ^= static_cast<std::uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return static_cast<int>(~crc);
}

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
  std::string name;
  int nameHash = 0;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class AnimatorConditionMode {
  If,        // bool true, or trigger set
  IfNot,     // bool false
  Greater,   // float or int above threshold
  Less,      // float or int below threshold
  Equals,    // int equal to threshold
  NotEqual,  // int not equal to threshold
};

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  int parameter = 0;  // index into the controller's parameters
  float threshold = 0.0f;
};

struct AnimatorStateTransition {
  int destinationState = 0;                   // index into the layer's states
  std::vector<AnimatorCondition> conditions;  // all must hold
  bool hasExitTime = false;
  float exitTime = 1.0f;            // normalized time of the source state from which the transition may fire
  bool canTransitionToSelf = true;  // any-state transitions only
};

// There are no clips: a state is a named span of time that loops or holds at its end.
struct AnimatorState {
  std::string name;
  int nameHash = 0;
  int fullPathHash = 0;  // "Layer.State"
  float length = 1.0f;   // seconds at speed 1, > 0
  bool loop = false;
  float speed = 1.0f;
  std::vector<AnimatorStateTransition> transitions;  // tried in order
  std::vector<std::string> behaviours;               // state behaviour type names
};

struct AnimatorControllerLayer {
  std::string name;
  std::vector<AnimatorState> states;
  std::vector<AnimatorStateTransition> anyStateTransitions;  // tried before the state's own
  int defaultState = 0;
};

// A part of a file kept as written, for assets that read it as a whole once loaded.
// NOLINTNEXTLINE(bugprone-exception-escape): copying JSON may throw, as any value holding memory
struct RawJsonField {
  Json value;
};

template <>
struct FieldTraits<RawJsonField> {
  static void Read(const Json& in, RawJsonField& out, FieldReader&) { out.value = in; }
  static Json Write(const RawJsonField& field, FieldWriter&) { return field.value; }
};

// An animation controller asset (Resources/Animation/*.json), shared by every animator that
// plays it: {"type": "AnimatorController", "parameters": [...], "layers": [...]}.
class AnimatorController final : public DataAsset {
 public:
  std::vector<AnimatorControllerParameter> parameters;
  std::vector<AnimatorControllerLayer> layers;

  // Reads a whole controller document; on bad data returns what is wrong (naming the
  // controller) and leaves the controller empty.
  std::string Read(const Json& document);
  // Made from text, as tests and tools do; none with the error logged when it is bad.
  static std::unique_ptr<AnimatorController> FromText(std::string_view json, std::string name = "Controller");

  // False when the asset file held a bad controller (its error was logged on loading).
  bool valid() const { return !layers.empty(); }

  // Index of the parameter with that name hash, or -1.
  int FindParameter(int nameHash) const;
  // Index of the state with that short or full name hash in the layer, or -1.
  int FindState(int layer, int nameHash) const;

  void OnLoaded() override;

 private:
  friend void RegisterAnimationComponents(ComponentRegistry& registry);
  RawJsonField parametersSource_;
  RawJsonField layersSource_;
};

}  // namespace lb
