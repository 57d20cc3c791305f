/*
 * Converts rigidbody constraints to and from JSON and tells the component registry which rigidbody
 * and collider members are stored under which names. Reading takes a number, an array of names or
 * a single name; names go through ReadConstraintName, and writing searches the same table the
 * other way round, so written names can be read back. Errors are reported to the FieldReader, and
 * the target keeps its old value when reading fails.
 */
#include "platform/physics/PhysicsComponents.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "platform/data/ComponentRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace lb {
namespace {

using C = RigidbodyConstraints;

// Single flags first: writing a value that has no name of its own lists them.
constexpr std::array<std::pair<std::string_view, C>, 10> kConstraintNames{{
    {"FreezePositionX", C::FreezePositionX},
    {"FreezePositionY", C::FreezePositionY},
    {"FreezePositionZ", C::FreezePositionZ},
    {"FreezeRotationX", C::FreezeRotationX},
    {"FreezeRotationY", C::FreezeRotationY},
    {"FreezeRotationZ", C::FreezeRotationZ},
    {"FreezePosition", C::FreezePosition},
    {"FreezeRotation", C::FreezeRotation},
    {"FreezeAll", C::FreezeAll},
    {"None", C::None},
}};

// Matches the exact spelling, case included, and leaves out alone when nothing matches.
bool ConstraintByName(std::string_view name, C& out) {
  for (const auto& [known, value] : kConstraintNames)
    if (known == name) {
      out = value;
      return true;
    }
  return false;
}

std::string ConstraintNameList() {
  std::string list;
  for (const auto& [name, value] : kConstraintNames) {
    if (!list.empty()) list += ", ";
    list += name;
  }
  return list;
}

void ReadConstraintName(const Json& in, C& out, FieldReader& reader) {
  if (!in.is_string()) {
    reader.Fail("expected a constraint name, got " + DescribeJson(in));
  } else if (!ConstraintByName(in.get<std::string>(), out)) {
    reader.Fail("unknown constraint " + DescribeJson(in) + " (one of " + ConstraintNameList() + ")");
  }
}

}  // namespace

void FieldTraits<RigidbodyConstraints>::Read(const Json& in, RigidbodyConstraints& out, FieldReader& reader) {
  if (in.is_number_integer()) {
    int bits = 0;
    // The integer reader reports trouble only through the reader, so a changed failure count is
    // how a bad number is noticed before bits is used.
    const std::size_t before = reader.failures();
    FieldTraits<int>::Read(in, bits, reader);
    if (reader.failures() != before) return;
    if ((bits & ~static_cast<int>(C::FreezeAll)) != 0) {
      reader.Fail("constraints " + std::to_string(bits) + " set bits that are no constraint (allowed: " +
                  std::to_string(static_cast<int>(C::FreezeAll)) + " and its parts)");
      return;
    }
    out = static_cast<C>(bits);
    return;
  }
  if (in.is_array()) {
    C combined = C::None;
    // A bad entry does not end the loop, so each one is reported under its own index, but a single
    // failure keeps the whole list from being stored. An empty array is valid and gives None.
    bool ok = true;
    for (std::size_t i = 0; i < in.size(); ++i) {
      C flag = C::None;
      reader.PushIndex(i);
      const std::size_t before = reader.failures();
      ReadConstraintName(in[i], flag, reader);
      ok = ok && reader.failures() == before;
      reader.PopIndex();
      combined = combined | flag;
    }
    if (ok) out = combined;
    return;
  }
  ReadConstraintName(in, out, reader);
}

// An exact match with a table row gives one string, which is how a full group gets its short name.
// Anything else becomes a list: FreezePositionX combined with FreezeRotationY has no row, so it is
// written as those two names, which Read joins again.
Json FieldTraits<RigidbodyConstraints>::Write(RigidbodyConstraints value, FieldWriter&) {
  for (const auto& [name, known] : kConstraintNames)
    if (known == value) return std::string(name);
  Json names = Json::array();
  // The first six rows must stay the single flags. HasAny is true for one shared bit, so a group
  // row among them would be written even when only part of it is set.
  for (std::size_t i = 0; i < 6; ++i)
    if (HasAny(value, kConstraintNames[i].second)) names.push_back(std::string(kConstraintNames[i].first));
  return names;
}

void RegisterPhysicsComponents(ComponentRegistry& registry) {
  // The range of mass starts above zero because the scene hands it to Bullet's setMassProps, where
  // zero mass marks an object as static.
  registry.Register<Rigidbody>("Rigidbody")
      .Field("mass", &Rigidbody::mass_, {0.001, 100000})
      .Field("drag", &Rigidbody::drag_)
      .Field("angularDrag", &Rigidbody::angularDrag_)
      .Field("useGravity", &Rigidbody::useGravity_)
      .Field("isKinematic", &Rigidbody::isKinematic_)
      .Field("constraints", &Rigidbody::constraints_);
  registry.Register<Collider>("Collider").Field("isTrigger", &Collider::isTrigger_).Field("center", &Collider::center_);
  registry.Register<BoxCollider>("BoxCollider").Extends<Collider>().Field("size", &BoxCollider::size_, {0, 1000});
  registry.Register<SphereCollider>("SphereCollider")
      .Extends<Collider>()
      .Field("radius", &SphereCollider::radius_, {0, 1000});
  registry.Register<CapsuleCollider>("CapsuleCollider")
      .Extends<Collider>()
      .Field("radius", &CapsuleCollider::radius_, {0, 1000})
      .Field("height", &CapsuleCollider::height_, {0, 1000})
      .Field("direction", &CapsuleCollider::direction_, {0, 2});
}

}  // namespace lb
