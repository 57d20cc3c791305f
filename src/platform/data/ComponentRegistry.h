#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/data/DataAsset.h"
#include "platform/data/FieldIo.h"
#include "platform/data/FieldTraits.h"
#include "platform/lifecycle/World.h"
#include "platform/scene/Component.h"

namespace lb {

// One serialised field of a registered type, its value type erased.
struct FieldBinding {
  std::string name;
  std::optional<FieldRange> range;  // held by read and check
  std::function<void(Object& target, const Json& in, FieldReader& reader)> read;
  // Reads into a scratch value: validates a file before anything is built.
  std::function<void(const Json& in, FieldReader& reader)> check;
  std::function<Json(const Object& source, FieldWriter& writer)> write;
  // Copies the value for a clone and points references into the copy.
  std::function<void(const Object& from, Object& to, const CloneMap& copies)> copy;
};

// A component or data-asset class as content files know it: its name, how to make one, its fields.
class RegisteredType {
 public:
  enum class Kind { Component, Asset };

  RegisteredType(std::string name, std::type_index type, Kind kind)
      : name_(std::move(name)), type_(type), kind_(kind) {}

  const std::string& name() const { return name_; }
  std::type_index type() const { return type_; }
  Kind kind() const { return kind_; }
  // False for abstract classes and ones without a default constructor: only their fields count.
  bool canCreate() const { return static_cast<bool>(create_); }

  std::unique_ptr<Component> CreateComponent() const;
  std::unique_ptr<DataAsset> CreateAsset() const;

  const FieldBinding* FindField(std::string_view name) const;
  const std::vector<FieldBinding>& fields() const { return fields_; }

 private:
  friend class ComponentRegistry;
  template <class T>
  friend class TypeRegistration;

  std::string name_;
  std::type_index type_;
  Kind kind_;
  std::function<std::unique_ptr<Object>()> create_;
  std::vector<FieldBinding> fields_;
};

// Returned by ComponentRegistry::Register to list the fields:
//   registry.Register<CanonController>("CanonController")
//       .Field("fireDelay", &CanonController::fireDelay)
//       .Field("firePoint", &CanonController::firePoint)
//       .Field("poolSize", &CanonController::poolSize, {1, 100});
// A field's default is its member initialiser; a file that leaves it out keeps that value. A range
// bounds every number of the field (see FieldRange); a value outside it is a problem of the file.
template <class T>
class TypeRegistration {
 public:
  TypeRegistration(ComponentRegistry& registry, RegisteredType& type) : registry_(registry), type_(type) {}

  template <class M, class C>
  TypeRegistration& Field(std::string name, M C::*member);
  template <class M, class C>
  TypeRegistration& Field(std::string name, M C::*member, FieldRange range);
  // Takes over the fields of a registered base class (register the base first).
  template <class Base>
  TypeRegistration& Extends();

 private:
  bool AcceptsFieldName(const std::string& name) const;

  ComponentRegistry& registry_;
  RegisteredType& type_;
};

// The engine-wide table of component and data-asset types that content files may name. Each
// layer fills it explicitly at start-up (RegisterPlatformComponents, RegisterRaceComponents, ...);
// it is a world service, so resetting the world empties it.
class ComponentRegistry final : public WorldService {
 public:
  explicit ComponentRegistry(World& world) : world_(world) {}
  World& world() const { return world_; }
  // The registry of the current world.
  static ComponentRegistry& Current() { return World::Current().Service<ComponentRegistry>(); }

  // Registering a name again for the same class starts its field list afresh.
  template <class T>
  TypeRegistration<T> Register(std::string name);

  template <class E>
  void RegisterEnum(std::string name, std::initializer_list<std::pair<std::string_view, E>> values) {
    static_assert(std::is_enum_v<E>);
    EnumTable table{std::move(name), {}};
    for (const auto& [valueName, value] : values)
      table.values.emplace_back(std::string(valueName), static_cast<std::int64_t>(value));
    enums_[typeid(E)] = std::move(table);
  }

  std::shared_ptr<const RegisteredType> Find(std::string_view name) const;
  const RegisteredType* Find(std::type_index type) const;
  template <class T>
  const RegisteredType* Find() const {
    return Find(typeid(T));
  }
  const EnumTable* FindEnum(std::type_index type) const;
  // The registered name, else the C++ name.
  std::string NameOf(std::type_index type) const;
  static std::string CppName(std::type_index type);

  const std::vector<std::shared_ptr<RegisteredType>>& types() const { return ordered_; }

 private:
  template <class T>
  friend class TypeRegistration;
  RegisteredType& Add(std::string name, std::type_index type, RegisteredType::Kind kind);

  std::unordered_map<std::string, std::shared_ptr<RegisteredType>> byName_;
  std::unordered_map<std::type_index, std::shared_ptr<RegisteredType>> byType_;
  std::vector<std::shared_ptr<RegisteredType>> ordered_;
  std::unordered_map<std::type_index, EnumTable> enums_;
  RegisteredType rejected_{"", typeid(void), RegisteredType::Kind::Component};  // takes refused registrations
  World& world_;
};

// --- templates -------------------------------------------------------------------------------

void LogRegistrationError(const std::string& message);

template <class T>
// NOLINTNEXTLINE(performance-unnecessary-value-param): the name is moved into the registry
TypeRegistration<T> ComponentRegistry::Register(std::string name) {
  static_assert(std::is_base_of_v<Component, T> || std::is_base_of_v<DataAsset, T>,
                "registered types are components or data assets");
  constexpr auto kind = std::is_base_of_v<Component, T> ? RegisteredType::Kind::Component : RegisteredType::Kind::Asset;
  RegisteredType& type = Add(std::move(name), typeid(T), kind);
  if (&type != &rejected_) {
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      if constexpr (kind == RegisteredType::Kind::Component)
        type.create_ = [] { return std::unique_ptr<Object>(MakeComponent<T>()); };  // knows T's loop handlers
      else
        type.create_ = [] { return std::unique_ptr<Object>(std::make_unique<T>()); };
    }
  }
  return TypeRegistration<T>(*this, type);
}

template <class T>
bool TypeRegistration<T>::AcceptsFieldName(const std::string& name) const {
  if (&type_ == &registry_.rejected_) return false;
  if (name.empty() || name == "type" || name == "enabled") {
    LogRegistrationError(type_.name() + ": \"" + name + "\" cannot be a field name");
    return false;
  }
  if (type_.FindField(name)) {
    LogRegistrationError(type_.name() + ": field \"" + name + "\" registered twice");
    return false;
  }
  return true;
}

// Holds a field's range on the reader while the field is read.
class ScopedFieldRange {
 public:
  // `range` must outlive the scope.
  ScopedFieldRange(FieldReader& reader, const FieldRange& range) : reader_(reader) { reader_.SetRange(&range); }
  ScopedFieldRange(const ScopedFieldRange&) = delete;
  ScopedFieldRange& operator=(const ScopedFieldRange&) = delete;
  ~ScopedFieldRange() { reader_.SetRange(nullptr); }

 private:
  FieldReader& reader_;
};

template <class T>
template <class M, class C>
TypeRegistration<T>& TypeRegistration<T>::Field(std::string name, M C::*member) {
  static_assert(std::is_base_of_v<C, T>, "the member belongs to another class");
  static_assert(!std::is_function_v<M>, "fields are data members");
  if (!AcceptsFieldName(name)) return *this;
  FieldBinding field;
  field.name = std::move(name);
  field.read = [member](Object& target, const Json& in, FieldReader& reader) {
    FieldTraits<M>::Read(in, static_cast<T&>(target).*member, reader);
  };
  field.check = [](const Json& in, FieldReader& reader) {
    M scratch{};
    FieldTraits<M>::Read(in, scratch, reader);
  };
  field.write = [member](const Object& source, FieldWriter& writer) {
    return FieldTraits<M>::Write(static_cast<const T&>(source).*member, writer);
  };
  field.copy = [member](const Object& from, Object& to, const CloneMap& copies) {
    M& value = static_cast<T&>(to).*member;
    value = static_cast<const T&>(from).*member;
    if constexpr (RemappedField<M>) FieldTraits<M>::Remap(value, copies);
  };
  type_.fields_.push_back(std::move(field));
  return *this;
}

template <class T>
template <class M, class C>
TypeRegistration<T>& TypeRegistration<T>::Field(std::string name, M C::*member, FieldRange range) {
  if (!(range.min <= range.max)) {
    LogRegistrationError(type_.name() + ": field \"" + name + "\" has an empty range " + range.ToString());
    return *this;
  }
  const std::size_t before = type_.fields_.size();
  Field(std::move(name), member);
  if (type_.fields_.size() == before) return *this;  // refused, and logged
  FieldBinding& field = type_.fields_.back();
  field.range = range;
  field.read = [read = std::move(field.read), range](Object& target, const Json& in, FieldReader& reader) {
    const ScopedFieldRange bounded(reader, range);
    read(target, in, reader);
  };
  field.check = [check = std::move(field.check), range](const Json& in, FieldReader& reader) {
    const ScopedFieldRange bounded(reader, range);
    check(in, reader);
  };
  return *this;
}

template <class T>
template <class Base>
TypeRegistration<T>& TypeRegistration<T>::Extends() {
  static_assert(std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>, "Extends names a base class");
  const RegisteredType* base = registry_.Find(typeid(Base));
  if (!base) {
    LogRegistrationError(type_.name() + ": base class " + ComponentRegistry::CppName(typeid(Base)) +
                         " is not registered yet");
    return *this;
  }
  // The base's bindings cast to Base, which a T is.
  for (const FieldBinding& field : base->fields())
    if (AcceptsFieldName(field.name)) type_.fields_.push_back(field);
  return *this;
}

}  // namespace lb
