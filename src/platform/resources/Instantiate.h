#pragma once

#include "platform/data/TemplateRef.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"

namespace lb {

class GameObject;
class Template;
class Transform;
class World;

// Copies of templates and of live objects. The copy keeps the original's name. When it is
// active its creation and enable handlers run inside the call, so the caller gets a ready object.
// Without a parent the copy goes to the active scene of the given world (of the original's world
// for a live object), with one to the parent's scene.
// Null only when there is nothing to copy (an empty handle, a template still loading), which is
// logged.

// At the template's own pose.
GameObject* Instantiate(World& world, const Template& original);
// At a world pose.
GameObject* Instantiate(World& world, const Template& original, const Vec3& position, const Quat& rotation);
GameObject* Instantiate(World& world, const Template& original, const Vec3& position, const Quat& rotation,
                        Transform* parent);
// Under a parent: the template's pose taken as local, or as world with worldPositionStays.
GameObject* Instantiate(World& world, const Template& original, Transform* parent, bool worldPositionStays = false);

GameObject* Instantiate(World& world, const TemplateRef& original);
GameObject* Instantiate(World& world, const TemplateRef& original, const Vec3& position, const Quat& rotation);
GameObject* Instantiate(World& world, const TemplateRef& original, const Vec3& position, const Quat& rotation,
                        Transform* parent);
GameObject* Instantiate(World& world, const TemplateRef& original, Transform* parent, bool worldPositionStays = false);

// Copies of a live hierarchy: registered components with their serialised fields; references
// into the original point into the copy.
GameObject* Instantiate(const GameObject& original);
GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation);
GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation, Transform* parent);
GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays = false);

}  // namespace lb
