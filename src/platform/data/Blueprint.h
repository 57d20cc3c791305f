#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Json.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"

namespace lb {

class RegisteredType;

// A value as read from a file, shared by every copy of the ComponentSpec that holds it: a
// template's ObjectSpec is copied for each instance, and an overridden field is replaced whole,
// never edited.
class SharedJson {
 public:
  SharedJson() = default;
  SharedJson(const Json& value) : value_(std::make_shared<const Json>(value)) {}  // NOLINT: reads as the value
  operator const Json&() const { return get(); }                                  // NOLINT: reads as the value
  const Json& get() const;

 private:
  std::shared_ptr<const Json> value_;
};

// One serialised field as read from a file; read into a live component when it is built.
struct FieldValue {
  std::string name;
  SharedJson value;
  // Levels up from the owning object to the object its reference paths start from. Kept
  // relative so that a template's references survive being placed anywhere.
  int baseUp = 0;
  std::shared_ptr<const std::string> file;  // the file that gave the value, for messages
  bool checked = false;                     // already validated as part of a loaded template
};

struct ComponentSpec {
  std::shared_ptr<const RegisteredType> type;
  bool enabled = true;
  std::vector<FieldValue> fields;

  FieldValue* FindField(std::string_view name);
};

// An object to build: its own settings, components and children, templates already expanded.
struct ObjectSpec {
  std::string name = "GameObject";
  bool active = true;
  int layer = 0;
  Vec3 position{};
  Quat rotation{};
  Vec3 scale{1.0f, 1.0f, 1.0f};
  std::vector<ComponentSpec> components;
  std::vector<ObjectSpec> children;

  // The first child by name at each step of "a/b/c"; "" and "." name this object.
  ObjectSpec* Find(std::string_view path);
  // Levels of objects from this one down, this one included.
  int Height() const;
};

// Objects below objects, templates included, go at most this deep: building, copying, waking and
// destroying a hierarchy recurse through it.
inline constexpr int kMaxObjectDepth = 100;

// A scene file: its root objects, in file order.
struct SceneBlueprint {
  std::vector<ObjectSpec> roots;
};

}  // namespace lb
