/*
 * Keeps registered types findable by name and by C++ type, and creates objects from them. Add
 * holds each name to one class and each class to one name. A registration that breaks this is
 * logged and gets the shared `rejected_` entry, to which no fields are added, so the chained calls
 * after it do no harm.
 */
#include "platform/data/ComponentRegistry.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/log/Log.h"

namespace lb {

void LogRegistrationError(const std::string& message) { Log::Error("component registry: {}", message); }

std::unique_ptr<Component> RegisteredType::CreateComponent() const {
  if (kind_ != Kind::Component || !create_) return nullptr;
  // The downcast holds because Register picks the kind and the creator by the same test on the
  // base class. Ownership passes from the Object pointer to the returned one.
  return std::unique_ptr<Component>(static_cast<Component*>(create_().release()));
}

std::unique_ptr<DataAsset> RegisteredType::CreateAsset() const {
  if (kind_ != Kind::Asset || !create_) return nullptr;
  return std::unique_ptr<DataAsset>(static_cast<DataAsset*>(create_().release()));
}

const FieldBinding* RegisteredType::FindField(std::string_view name) const {
  for (const auto& field : fields_)
    if (field.name == name) return &field;
  return nullptr;
}

RegisteredType& ComponentRegistry::Add(std::string name, std::type_index type, RegisteredType::Kind kind) {
  if (name.empty()) {
    LogRegistrationError("a type needs a name (" + CppName(type) + ")");
    return rejected_;
  }
  if (auto it = byName_.find(name); it != byName_.end()) {
    if (it->second->type() != type) {
      LogRegistrationError("\"" + name + "\" is already " + CppName(it->second->type()) + ", not " + CppName(type));
      return rejected_;
    }
    // The entry itself is reused, so pointers to it stay valid, while pointers to its old field
    // bindings do not.
    it->second->fields_.clear();
    return *it->second;
  }
  if (auto it = byType_.find(type); it != byType_.end()) {
    LogRegistrationError(CppName(type) + " is already registered as \"" + it->second->name() + "\"");
    return rejected_;
  }
  // All three containers share this one entry. `name` is copied here and may be moved only
  // afterwards.
  auto added = std::make_shared<RegisteredType>(name, type, kind);
  byName_.emplace(std::move(name), added);
  byType_.emplace(type, added);
  ordered_.push_back(added);
  return *added;
}

// The result shares ownership, so the type outlives the registry's own hold on it; the lookup by
// C++ type returns a plain pointer that does not.
std::shared_ptr<const RegisteredType> ComponentRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const RegisteredType* ComponentRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second.get();
}

const EnumTable* ComponentRegistry::FindEnum(std::type_index type) const {
  auto it = enums_.find(type);
  return it == enums_.end() ? nullptr : &it->second;
}

std::string ComponentRegistry::NameOf(std::type_index type) const {
  if (const RegisteredType* registered = Find(type)) return registered->name();
  if (const EnumTable* table = FindEnum(type)) return table->name;
  return CppName(type);
}

std::string ComponentRegistry::CppName(std::type_index type) {
  int status = 0;
  // With a null buffer the demangler allocates one, which must be freed here. On failure the raw
  // type name is used, and freeing null does nothing.
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);  // NOLINT: the demangler's buffer comes from malloc
  return name;
}

}  // namespace lb
