/*
 * Climbs from the object to its root gathering names, then joins them in reverse; an unnamed root
 * adds no leading slash, as separators wait for a non-empty path.
 */
#include "platform/scene/ObjectPath.h"

#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace lb {

std::string ObjectPath(const GameObject& object) {
  std::vector<const std::string*> names;
  for (const Transform* t = &object.transform(); t; t = t->parent()) names.push_back(&t->gameObject().name());
  std::string path;
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    if (!path.empty()) path += '/';
    path += **name;
  }
  return path;
}

}  // namespace lb
