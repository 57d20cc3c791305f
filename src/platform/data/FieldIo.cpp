/*
 * Keeps track of which field of which file is being read, and turns that into messages, lookups
 * and reference requests; in the other direction it turns object pointers back into paths. A
 * driving pass calls SetLocation before each field, and Fail and AddReference both take their text
 * from that state through Where. References are not resolved here: each is queued with its owner
 * and location for the pass to resolve later. Lookups go through the ContentContext, and each has
 * an answer for a member that is null.
 */
#include "platform/data/FieldIo.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/HierarchyIndex.h"

namespace lb {

namespace {
// Shortest text that reads back as the same number: 2147483647, 0.5, 1e+300; whole numbers in full.
std::string NumberText(double value) {
  // The size test keeps the cast within int64 and sends infinities on to to_chars; NaN gets there
  // too, because it equals nothing, itself included.
  if (value == std::trunc(value) && std::fabs(value) < 1e15) return std::to_string(static_cast<std::int64_t>(value));
  char text[32];
  const auto end = std::to_chars(std::begin(text), std::end(text), value).ptr;
  return std::string(text, end);
}
}  // namespace

std::string FieldRange::ToString() const { return "[" + NumberText(min) + ", " + NumberText(max) + "]"; }

const std::string* EnumTable::NameOf(std::int64_t value) const {
  for (const auto& [valueName, v] : values)
    if (v == value) return &valueName;
  return nullptr;
}

std::optional<std::int64_t> EnumTable::ValueOf(std::string_view wanted) const {
  for (const auto& [valueName, v] : values)
    if (valueName == wanted) return v;
  return std::nullopt;
}

std::string EnumTable::ListNames() const {
  std::string list;
  for (const auto& entry : values) {
    if (!list.empty()) list += ", ";
    list += entry.first;
  }
  return list;
}

// --- FieldReader -----------------------------------------------------------------------------

void FieldReader::SetLocation(const std::string* file, const std::string* objectPath, std::string_view component,
                              std::string_view field) {
  file_ = file;
  objectPath_ = objectPath;
  objects_ = nullptr;
  component_ = component;
  field_ = field;
  indices_.clear();
}

void FieldReader::SetLocation(const std::string* file, const HierarchyIndex& objects, int node,
                              std::string_view component, std::string_view field) {
  // Runs first because it clears objects_; the other way round the node would be lost and messages
  // would name no object.
  SetLocation(file, nullptr, component, field);
  objects_ = &objects;
  objectNode_ = node;
}

std::string FieldReader::Where() const {
  std::string where = file_ ? *file_ : std::string("<content>");
  if (objectPath_) where += ": object \"" + *objectPath_ + "\"";
  if (objects_) where += ": object \"" + objects_->path(objectNode_) + "\"";
  if (!component_.empty() || !field_.empty()) {
    where += ": ";
    where += component_;
    if (!component_.empty() && !field_.empty()) where += '.';
    where += field_;
  }
  // Outermost index first: component 1 of list element 2 reads as field[2][1].
  for (std::size_t index : indices_) where += "[" + std::to_string(index) + "]";
  return where;
}

void FieldReader::Fail(std::string_view message) {
  ++failures_;
  problems_.Add(Where() + ": " + std::string(message));
}

bool FieldReader::Accepts(double value) {
  if (!range_ || range_->Contains(value)) return true;
  Fail(NumberText(value) + " is outside " + range_->ToString());
  return false;
}

void FieldReader::AddReference(ReferenceRequest request) {
  if (!references_) {
    Fail("references to objects are not possible here");
    return;
  }
  request.owner = owner_;
  request.baseUp = baseUp_;
  // Taken now, as the location will have moved on to other fields by the time the request is
  // resolved.
  request.where = Where();
  // wants stays set, so a pass that only checks can still test that the target carries the
  // component.
  if (!bindReferences_) request.bind = nullptr;
  references_->push_back(std::move(request));
}

Result<TemplateRef> FieldReader::FindTemplate(std::string_view resourcePath) {
  if (!content_.assets) return Problems("templates cannot be referenced here");
  return content_.assets->LoadTemplate(resourcePath);
}

Result<DataAsset*> FieldReader::FindAsset(std::string_view resourcePath) {
  if (!content_.assets) return Problems("data assets cannot be referenced here");
  return content_.assets->LoadAsset(resourcePath);
}

const EnumTable* FieldReader::FindEnum(std::type_index type) const {
  return content_.registry ? content_.registry->FindEnum(type) : nullptr;
}

std::string FieldReader::TypeName(std::type_index type) const {
  return content_.registry ? content_.registry->NameOf(type) : ComponentRegistry::CppName(type);
}

const LayerTable& FieldReader::layers() const {
  // Static, so the returned reference stays valid after the call.
  static const LayerTable defaults;
  return content_.layers ? *content_.layers : defaults;
}

// --- FieldWriter -----------------------------------------------------------------------------

Json FieldWriter::ReferenceTo(const GameObject* target) const {
  if (!target) return nullptr;
  std::vector<const std::string*> names;
  const Transform* t = &target->transform();
  bool belowBase = false;
  // Climbs from the target, gathering names until base_ or the top of the tree; base_'s own name
  // is left out. For Stage1/Cannon/Muzzle with Stage1 as base_ the path is "Cannon/Muzzle"; with
  // base_ null or elsewhere it is the full path.
  for (; t; t = t->parent()) {
    if (t == base_) {
      belowBase = true;
      break;
    }
    names.push_back(&t->gameObject().name());
  }
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += **it;
  }
  if (belowBase && path.empty()) path = ".";
  return Json{{"ref", path}};
}

const EnumTable* FieldWriter::FindEnum(std::type_index type) const { return registry_.FindEnum(type); }

}  // namespace lb
