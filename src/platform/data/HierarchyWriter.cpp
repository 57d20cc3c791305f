/*
 * Turns live objects into JSON by walking each hierarchy from its root down, an object's own
 * properties first, then its components, then its children. One FieldWriter serves all objects of
 * a document and is handed to every field, so references in them are written from the same base.
 * That base is the root's transform for a template and null for a scene.
 */
#include "platform/data/HierarchyWriter.h"

#include "platform/data/ComponentRegistry.h"

namespace lb {
namespace {

Json WriteObject(const GameObject& object, const ComponentRegistry& registry, const LayerTable* layers,
                 FieldWriter& writer) {
  // Json keeps insertion order, so the order of the statements below is the order of keys in the
  // result.
  Json out = Json::object();
  out["name"] = object.name();
  if (!object.activeSelf()) out["active"] = false;
  if (object.layer() != 0) {
    // Without a table, or for a layer the table has no name for, the number itself is written.
    const std::string name = layers ? layers->LayerToName(object.layer()) : std::string();
    out["layer"] = name.empty() ? Json(object.layer()) : Json(name);
  }
  const Transform& transform = object.transform();
  if (!(transform.localPosition() == Vec3::zero))
    out["position"] = FieldTraits<Vec3>::Write(transform.localPosition(), writer);
  if (!(transform.localRotation() == Quat::identity))
    out["rotation"] = FieldTraits<Quat>::Write(transform.localRotation(), writer);
  if (!(transform.localScale() == Vec3::one)) out["scale"] = FieldTraits<Vec3>::Write(transform.localScale(), writer);

  Json components = Json::array();
  for (const auto& component : object.components()) {
    // The transform is among the components, but its values are already written above as position,
    // rotation and scale.
    if (component.get() == &object.transform() || component->IsDestroyed()) continue;
    const Component& held = *component;  // named, as typeid of a dereference warns under clang
    const RegisteredType* type = registry.Find(typeid(held));
    // A component of an unregistered type is left out without a message.
    if (!type) continue;
    Json entry = {{"type", type->name()}};
    if (!component->enabled()) entry["enabled"] = false;
    // Registered fields are written whatever their value; only the object's own properties and the
    // enabled flag are dropped at their defaults.
    for (const auto& field : type->fields()) entry[field.name] = field.write(*component, writer);
    components.push_back(std::move(entry));
  }
  if (!components.empty()) out["components"] = std::move(components);

  Json children = Json::array();
  // A destroyed child is skipped together with everything below it.
  for (const Transform* child : transform.children())
    if (!child->gameObject().IsDestroyed())
      children.push_back(WriteObject(child->gameObject(), registry, layers, writer));
  if (!children.empty()) out["children"] = std::move(children);
  return out;
}

}  // namespace

Json WriteTemplate(const GameObject& root, const ComponentRegistry& registry, const LayerTable* layers) {
  FieldWriter writer(registry, layers, &root.transform());
  return WriteObject(root, registry, layers, writer);
}

Json WriteScene(const Scene& scene, const ComponentRegistry& registry, const LayerTable* layers) {
  FieldWriter writer(registry, layers, nullptr);
  std::vector<GameObject*> roots;
  scene.GetRootGameObjects(roots);
  Json objects = Json::array();
  for (const GameObject* root : roots) objects.push_back(WriteObject(*root, registry, layers, writer));
  return Json{{"objects", std::move(objects)}};
}

}  // namespace lb
