/*
 * Checks a blueprint in two passes. The first walks the objects depth first, gives each a node in
 * the index and runs the checks of unchecked field values, which also gather the references found.
 * The second resolves those references against the finished index, so a reference may name an
 * object that comes later in the file.
 */
#include "platform/data/BlueprintCheck.h"

#include <memory>
#include <unordered_map>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/HierarchyIndex.h"

namespace lb {
namespace {

// Holds pointers into the tops passed to Run, so they must stay in place until it returns.
class BlueprintCheck {
 public:
  BlueprintCheck(const ContentContext& content, Problems& problems) : problems_(problems), reader_(content, problems) {
    reader_.CollectReferences(&references_, false);
  }

  void Run(const std::vector<ObjectSpec>& tops) {
    for (const auto& top : tops) Visit(top, HierarchyIndex::kSceneLevel);
    if (problems_.empty()) ResolveReferences();
  }

 private:
  void Visit(const ObjectSpec& desc, int parent) {
    // descs_ is looked up by node number later, so each node added to the index needs its
    // push_back here, in the same order.
    const int node = index_.Add(parent, desc.name);
    descs_.push_back(&desc);
    for (const auto& component : desc.components) {
      for (const auto& field : component.fields) {
        // References in such fields are not gathered again either.
        if (field.checked) continue;
        const FieldBinding* binding = component.type->FindField(field.name);
        if (!binding) continue;  // the reader reported it
        reader_.SetLocation(field.file.get(), index_, node, component.type->name(), field.name);
        reader_.SetOwner(node, field.baseUp);
        binding->check(field.value, reader_);
      }
    }
    for (const auto& child : desc.children) Visit(child, node);
  }

  void ResolveReferences() {
    // The two special results are sorted out first, since only a real node number can index
    // descs_. A request without wants accepts any object.
    for (const auto& request : references_) {
      const int target = index_.Resolve(request.owner, request.baseUp, request.path);
      if (target == HierarchyIndex::kMissing) {
        problems_.Add(request.where + ": no object \"" + request.path + "\"");
      } else if (target == HierarchyIndex::kSceneLevel) {
        problems_.Add(request.where + ": \"" + request.path + "\" names no object");
      } else if (request.wants && !Carries(*descs_[static_cast<std::size_t>(target)], request)) {
        problems_.Add(request.where + ": object \"" + index_.path(target) + "\" has no " +
                      reader_.TypeName(request.wanted));
      }
    }
  }

  // Stops at the first component that fits; a type that yields no sample is passed over.
  bool Carries(const ObjectSpec& target, const ReferenceRequest& request) {
    for (const auto& component : target.components)
      if (const Component* sample = Sample(*component.type); sample && request.wants(*sample)) return true;
    return false;
  }

  // One unattached instance per type answers "is it a kind of T" for component references.
  const Component* Sample(const RegisteredType& type) {
    auto& sample = samples_[&type];
    if (!sample) sample = type.CreateComponent();
    return sample.get();
  }

  Problems& problems_;
  FieldReader reader_;
  HierarchyIndex index_;
  std::vector<const ObjectSpec*> descs_;
  std::vector<ReferenceRequest> references_;
  std::unordered_map<const RegisteredType*, std::unique_ptr<Component>> samples_;
};

}  // namespace

void CheckBlueprint(const std::vector<ObjectSpec>& tops, const ContentContext& content, Problems& problems) {
  BlueprintCheck(content, problems).Run(tops);
}

}  // namespace lb
