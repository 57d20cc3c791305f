#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/data/DataAsset.h"
#include "platform/data/Json.h"
#include "platform/data/LayerTable.h"
#include "platform/log/Problems.h"
#include "platform/data/Template.h"
#include "platform/scene/GameObject.h"

namespace lb {

class ComponentRegistry;
class HierarchyIndex;

// Where templates and data assets named by resource path come from (the resources service).
class AssetSource {
 public:
  virtual ~AssetSource() = default;
  virtual Result<TemplateRef> LoadTemplate(std::string_view resourcePath) = 0;
  virtual Result<DataAsset*> LoadAsset(std::string_view resourcePath) = 0;
};

// What a reader needs besides the file: registered types, layer names and a source of
// templates and assets (none: references to them are errors).
struct ContentContext {
  const ComponentRegistry* registry = nullptr;
  const LayerTable* layers = nullptr;
  AssetSource* assets = nullptr;
};

// Names of an enum's values, for files that give them by name.
struct EnumTable {
  std::string name;
  std::vector<std::pair<std::string, std::int64_t>> values;

  const std::string* NameOf(std::int64_t value) const;
  std::optional<std::int64_t> ValueOf(std::string_view name) const;
  std::string ListNames() const;  // "Blue, Green, Pink"
};

// Bounds of a numeric field, both included. They hold for every number the field has: each
// component of a vector, each element of a list. Counts and sizes read from content carry one, so
// that a value the game cannot afford is refused when the file is read, not during play.
struct FieldRange {
  double min;
  double max;

  bool Contains(double value) const { return value >= min && value <= max; }  // false for NaN
  std::string ToString() const;                                               // "[1, 10000]"
};

// A reference by path, bound once the whole hierarchy exists so that forward references work.
struct ReferenceRequest {
  std::string path;
  int owner = 0;   // the object whose field asked, as numbered by the pass
  int baseUp = 0;  // levels up from the owner to where the path starts
  // Which component the target must carry; null when any object will do.
  bool (*wants)(const Component&) = nullptr;
  std::type_index wanted = typeid(void);
  std::function<void(GameObject&)> bind;  // empty while only checking
  std::string where;                      // message prefix: file, object, field
};

// Reads one field value at a time and reports what is wrong with it. Field traits call Fail and
// ReferTo; the passes that drive it set the location before each field.
class FieldReader {
 public:
  FieldReader(const ContentContext& content, Problems& problems) : content_(content), problems_(problems) {}

  // --- for field traits --------------------------------------------------------------------
  // Records a problem at the current location: `file: object "a/b": Type.field: <message>`.
  void Fail(std::string_view message);
  // Problems reported so far by this reader.
  std::size_t failures() const { return failures_; }
  // False, with a problem recorded, when the field being read declares a range without `value`.
  bool Accepts(double value);

  template <class T>
  void ReferTo(std::string path, Ref<T>& out);
  Result<TemplateRef> FindTemplate(std::string_view resourcePath);
  Result<DataAsset*> FindAsset(std::string_view resourcePath);
  const EnumTable* FindEnum(std::type_index type) const;
  std::string TypeName(std::type_index type) const;
  const LayerTable& layers() const;

  // Element positions of nested arrays appear in messages as field[2].
  void PushIndex(std::size_t index) { indices_.push_back(index); }
  void PopIndex() { indices_.pop_back(); }

  // --- for the passes that drive it ----------------------------------------------------------
  // Both strings must outlive the reads at this location.
  void SetLocation(const std::string* file, const std::string* objectPath, std::string_view component,
                   std::string_view field);
  // The same with the object named by its node in `objects`, whose path is made only for a message.
  void SetLocation(const std::string* file, const HierarchyIndex& objects, int node, std::string_view component,
                   std::string_view field);
  // Object references go to `out`; without a list they are refused (data assets).
  void CollectReferences(std::vector<ReferenceRequest>* out, bool bind) {
    references_ = out;
    bindReferences_ = bind;
  }
  void SetOwner(int owner, int baseUp) {
    owner_ = owner;
    baseUp_ = baseUp;
  }
  std::string Where() const;
  // The bounds of the field being read; null for none. The range must outlive the reads.
  void SetRange(const FieldRange* range) { range_ = range; }
  Problems& problems() { return problems_; }
  const ContentContext& content() const { return content_; }

 private:
  void AddReference(ReferenceRequest request);

  const ContentContext& content_;
  Problems& problems_;
  std::size_t failures_ = 0;
  const std::string* file_ = nullptr;
  const std::string* objectPath_ = nullptr;
  const HierarchyIndex* objects_ = nullptr;  // with objectNode_, when objectPath_ is null
  int objectNode_ = 0;
  std::string_view component_;
  std::string_view field_;
  std::vector<std::size_t> indices_;
  const FieldRange* range_ = nullptr;
  std::vector<ReferenceRequest>* references_ = nullptr;
  bool bindReferences_ = false;
  int owner_ = 0;
  int baseUp_ = 0;
};

// Writes field values back to JSON (saving a hierarchy; checking a round trip).
class FieldWriter {
 public:
  // References below `base` are written relative to it ("." for base itself); others from their
  // scene's root object.
  FieldWriter(const ComponentRegistry& registry, const LayerTable* layers, const Transform* base)
      : registry_(registry), layers_(layers), base_(base) {}

  Json ReferenceTo(const GameObject* target) const;
  const EnumTable* FindEnum(std::type_index type) const;
  const LayerTable* layers() const { return layers_; }

 private:
  const ComponentRegistry& registry_;
  const LayerTable* layers_;
  const Transform* base_;
};

// Originals to copies, so that references inside a cloned hierarchy point into the copy.
class CloneMap {
 public:
  void Add(const Object& original, Object& copy) { copies_[&original] = &copy; }
  Object* Find(const Object* original) const {
    auto it = copies_.find(original);
    return it == copies_.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<const Object*, Object*> copies_;
};

template <class T>
void FieldReader::ReferTo(std::string path, Ref<T>& out) {
  static_assert(std::is_base_of_v<Component, T> || std::is_same_v<T, GameObject>,
                "references by path name a GameObject or a component");
  ReferenceRequest request;
  request.path = std::move(path);
  if constexpr (std::is_same_v<T, GameObject>) {
    request.bind = [&out](GameObject& target) { out = &target; };
  } else if constexpr (std::is_same_v<T, Transform> || std::is_same_v<T, Component>) {
    request.bind = [&out](GameObject& target) { out = &target.transform(); };
  } else {
    request.wants = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    request.wanted = typeid(T);
    request.bind = [&out](GameObject& target) { out = target.GetComponent<T>(); };
  }
  AddReference(std::move(request));
}

}  // namespace lb
