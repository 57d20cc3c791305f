/*
 * Gives blueprint data its lookups: the shared JSON value, a component's field by name, an object
 * by path and the depth of a subtree.
 */
#include "platform/data/Blueprint.h"

#include <algorithm>

namespace lb {

const Json& SharedJson::get() const {
  // Lets a default-constructed SharedJson read as JSON null instead of dereferencing nothing.
  static const Json kNothing;
  return value_ ? *value_ : kNothing;
}

FieldValue* ComponentSpec::FindField(std::string_view name) {
  for (auto& field : fields)
    if (field.name == name) return &field;
  return nullptr;
}

ObjectSpec* ObjectSpec::Find(std::string_view path) {
  if (path.empty() || path == ".") return this;
  ObjectSpec* current = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    // For "a/b/c" the segment is "a" and "b/c" remains; the last segment leaves an empty path,
    // which ends the loop.
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    ObjectSpec* next = nullptr;
    for (auto& child : current->children)
      if (child.name == segment) {
        next = &child;
        break;
      }
    if (!next) return nullptr;
    current = next;
  }
  return current;
}

int ObjectSpec::Height() const {
  int below = 0;
  for (const auto& child : children) below = std::max(below, child.Height());
  return below + 1;
}

}  // namespace lb
