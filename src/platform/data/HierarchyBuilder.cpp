/*
 * Builds hierarchies of dormant objects, from object descriptions or by copying an existing
 * object, and later wakes or discards them. Both builders work in two passes: the first creates
 * the objects and components, parents before children, and the second settles what points from one
 * object to another, once the targets exist. BuildDormant returns either a complete hierarchy or
 * the problems found, having discarded the partial one. Wake relies on the order in which the
 * builders recorded the objects.
 */
#include "platform/data/HierarchyBuilder.h"

#include <algorithm>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/HierarchyIndex.h"
#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"

namespace lb {
namespace {

// Good for one Run, which moves the result out. Create reads the fields and lets reader_ queue the
// references; BindReferences then works through that queue.
class Builder {
 public:
  Builder(Scene& scene, const ContentContext& content)
      : world_(WorldOf(scene)), scene_(scene), reader_(content, problems_) {
    reader_.CollectReferences(&references_, true);
  }

  Result<DormantHierarchy> Run(std::span<const ObjectSpec> tops) {
    for (const auto& top : tops) built_.roots.push_back(&Create(top, nullptr, HierarchyIndex::kSceneLevel));
    // Skipped after a failed read, as the hierarchy is then thrown away. A reference that cannot
    // be bound adds a problem and leads to the same discard.
    if (problems_.empty()) BindReferences();
    if (!problems_.empty()) {
      Discard(built_);
      return std::move(problems_);
    }
    return std::move(built_);
  }

 private:
  GameObject& Create(const ObjectSpec& desc, GameObject* parent, int parentNode) {
    GameObject& object = world_.CreateDormantGameObject(desc.name, &scene_);
    // This call and the push_back below must stay paired, once per object: BindReferences uses
    // node numbers as positions in built_.objects.
    const int node = index_.Add(parentNode, desc.name);
    built_.objects.push_back(&object);
    Transform& transform = object.transform();
    if (parent) transform.SetParent(&parent->transform(), false);
    transform.set_localPosition(desc.position);
    transform.set_localRotation(desc.rotation);
    transform.set_localScale(desc.scale);
    object.set_layer(desc.layer);
    object.SetActive(desc.active);

    for (const auto& componentSpec : desc.components) {
      auto created = componentSpec.type->CreateComponent();
      if (!created) {
        problems_.Add("object \"" + index_.path(node) + "\": " + componentSpec.type->name() + " cannot be created");
        // Carrying on lets one run also report the problems of the remaining components and
        // children.
        continue;
      }
      Component& component = object.AddComponent(std::move(created));
      for (const auto& field : componentSpec.fields) {
        const FieldBinding* binding = componentSpec.type->FindField(field.name);
        if (!binding) continue;  // reported when the file was read
        reader_.SetLocation(field.file.get(), index_, node, componentSpec.type->name(), field.name);
        reader_.SetOwner(node, field.baseUp);
        binding->read(component, field.value, reader_);
      }
      if (!componentSpec.enabled) component.set_enabled(false);
    }
    for (const auto& child : desc.children) Create(child, &object, node);
    return object;
  }

  void BindReferences() {
    for (const auto& request : references_) {
      const int target = index_.Resolve(request.owner, request.baseUp, request.path);
      if (target < 0) {
        problems_.Add(request.where + ": no object \"" + request.path + "\"");
        continue;
      }
      GameObject& object = *built_.objects[static_cast<std::size_t>(target)];
      if (request.wants && !Carries(object, request)) {
        problems_.Add(request.where + ": object \"" + index_.path(target) + "\" has no " +
                      reader_.TypeName(request.wanted));
        continue;
      }
      // bind writes into the component's own field, captured by reference during the read, so the
      // field must not have moved since.
      request.bind(object);
    }
  }

  static bool Carries(const GameObject& object, const ReferenceRequest& request) {
    for (const auto& component : object.components())
      if (request.wants(*component)) return true;
    return false;
  }

  World& world_;
  Scene& scene_;
  Problems problems_;
  FieldReader reader_;
  HierarchyIndex index_;
  std::vector<ReferenceRequest> references_;
  DormantHierarchy built_;
};

// Copies one hierarchy. Copy creates the objects and records each pair in copies_ and components_;
// Run copies the fields only afterwards, when copies_ is complete and a field pointing at an
// object later in the tree can be led to its copy.
class Cloner {
 public:
  Cloner(Scene& scene, const ComponentRegistry& registry)
      : world_(WorldOf(scene)), scene_(scene), registry_(registry) {}

  DormantHierarchy Run(const GameObject& original) {
    built_.roots.push_back(&Copy(original, nullptr));
    for (const auto& [from, to, type] : components_)
      for (const auto& field : type->fields()) field.copy(*from, *to, copies_);
    return std::move(built_);
  }

 private:
  GameObject& Copy(const GameObject& original, GameObject* parent) {
    GameObject& object = world_.CreateDormantGameObject(original.name(), &scene_);
    built_.objects.push_back(&object);
    copies_.Add(original, object);
    // The transform needs an entry of its own, since the component loop below starts at 1 and does
    // not record it.
    copies_.Add(original.transform(), object.transform());
    Transform& transform = object.transform();
    if (parent) transform.SetParent(&parent->transform(), false);
    transform.set_localPosition(original.transform().localPosition());
    transform.set_localRotation(original.transform().localRotation());
    transform.set_localScale(original.transform().localScale());
    object.set_layer(original.layer());
    object.SetActive(original.activeSelf());

    const auto& components = original.components();
    for (std::size_t i = 1; i < components.size(); ++i) {  // [0] is the transform
      const Component& from = *components[i];
      if (from.IsDestroyed()) continue;
      const RegisteredType* type = registry_.Find(typeid(from));
      auto created = type ? type->CreateComponent() : nullptr;
      // An unregistered type costs only this component: the rest is still copied, and copies_ gets
      // no entry for it.
      if (!created) {
        Log::Warning("copy of \"{}\": {} is not registered and is left out", original.name(),
                     ComponentRegistry::CppName(typeid(from)));
        continue;
      }
      Component& to = object.AddComponent(std::move(created));
      if (!from.enabled()) to.set_enabled(false);
      copies_.Add(from, to);
      components_.push_back({&from, &to, type});
    }
    for (const Transform* child : original.transform().children())
      if (!child->gameObject().IsDestroyed()) Copy(child->gameObject(), &object);
    return object;
  }

  struct CopiedComponent {
    const Component* from;
    Component* to;
    const RegisteredType* type;
  };

  World& world_;
  Scene& scene_;
  const ComponentRegistry& registry_;
  CloneMap copies_;
  std::vector<CopiedComponent> components_;
  DormantHierarchy built_;
};

}  // namespace

Result<DormantHierarchy> BuildDormant(std::span<const ObjectSpec> tops, Scene& scene, const ContentContext& content) {
  return Builder(scene, content).Run(tops);
}

DormantHierarchy CloneDormant(const GameObject& original, Scene& scene, const ComponentRegistry& registry) {
  return Cloner(scene, registry).Run(original);
}

void Wake(const DormantHierarchy& built) {
  if (built.roots.empty()) return;  // nothing was built
  World& world = WorldOf(*built.roots.front());
  // Children first: they stay inactive under their still dormant root, which then wakes the
  // whole tree at once.
  // The roots come in the order of `objects` (parents before children), so one pass finds them.
  std::size_t nextRoot = 0;
  for (GameObject* object : built.objects) {
    // With roots A and B and objects A, a, B, b, the matches fall on the first and third: a and b
    // are awakened in this loop, A and B together after it. If the two orders differed, nextRoot
    // would stick and later roots would be awakened as children.
    const bool isRoot = nextRoot < built.roots.size() && built.roots[nextRoot] == object;
    if (isRoot) ++nextRoot;
    if (!isRoot && !object->IsDestroyed()) world.Awaken(*object);
  }
  // The roots wake as one, so creation handlers find objects later in the file.
  std::vector<GameObject*> roots;
  roots.reserve(built.roots.size());
  // Tested after the children have been awakened, so a root destroyed by then is left out.
  for (GameObject* root : built.roots)
    if (!root->IsDestroyed()) roots.push_back(root);
  world.Awaken(roots);
}

void Discard(const DormantHierarchy& built) {
  // Naming the roots is enough, as the other objects hang below them. Builder also passes its
  // partial hierarchy here, and an empty one does nothing.
  for (GameObject* root : built.roots) Destroy(*root);
}

}  // namespace lb
