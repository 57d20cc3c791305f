/*
 * Checks how component and asset classes are listed by name for the data files: lookup, inherited
 * fields, refused entries and which classes can be created. The tests work on the registry from
 * ComponentRegistry::Current(), which already knows names such as Marker and Settings when a test
 * body starts, and some add the small structs below to it.
 */
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "platform/log/Log.h"

namespace lb::testing {
namespace {

struct Base : Component {
  int health = 10;
};
struct Derived : Base {
  float armour = 0.5f;
};
// The only constructor takes an int, so no instance can be made without an argument.
struct NeedsArgument : Component {
  explicit NeedsArgument(int) {}
  int value = 0;
};

TEST_F(ContentTest, RegisteredTypesAreFoundByNameAndByClass) {
  const auto& registry = ComponentRegistry::Current();
  auto marker = registry.Find("Marker");
  ASSERT_TRUE(marker);
  EXPECT_EQ(marker->type(), std::type_index(typeid(Marker)));
  // Lookup by name and lookup by class must lead to the same entry, so the addresses are compared.
  EXPECT_EQ(registry.Find<Marker>(), marker.get());
  EXPECT_EQ(marker->kind(), RegisteredType::Kind::Component);
  EXPECT_EQ(registry.Find("Settings")->kind(), RegisteredType::Kind::Asset);
  EXPECT_FALSE(registry.Find("Nope"));
  EXPECT_EQ(registry.NameOf(typeid(Colour)), "Colour");
}

TEST_F(ContentTest, ExtendsTakesOverTheBaseFields) {
  auto& registry = ComponentRegistry::Current();
  registry.Register<Base>("Base").Field("health", &Base::health);
  // Derived itself registers only "armour"; "health" in the file below can be read only because
  // Extends brought it over from Base.
  registry.Register<Derived>("Derived").Extends<Base>().Field("armour", &Derived::armour);
  ASSERT_TRUE(
      LoadText(R"({"objects": [{"name": "A", "components": [{"type": "Derived", "health": 3, "armour": 2}]}]})"));
  const auto& derived = Get<Derived>("A");
  EXPECT_EQ(derived.health, 3);
  EXPECT_EQ(derived.armour, 2.0f);
}

TEST_F(ContentTest, RefusedRegistrationsAreLoggedAndChangeNothing) {
  LogCapture log;
  auto& registry = ComponentRegistry::Current();
  registry.Register<Marker>("Marker")
      .Field("type", &Marker::id)
      .Field("enabled", &Marker::id)
      .Field("id", &Marker::id)
      .Field("id", &Marker::id);
  registry.Register<Base>("Marker");  // the name is taken by another class
  registry.Register<Derived>("");
  // The five are the field names "type" and "enabled", the second "id", the name Marker for
  // another class, and the empty name. Registering Marker again for its own class is no error, and
  // the first "id" is the one field left.
  EXPECT_EQ(log.Count(LogLevel::Error, "component registry"), 5u);
  EXPECT_EQ(registry.Find("Marker")->fields().size(), 1u);
  EXPECT_EQ(registry.Find("Marker")->type(), std::type_index(typeid(Marker)));
}

TEST_F(ContentTest, ClassesWithoutDefaultConstructorRegisterFieldsOnly) {
  auto& registry = ComponentRegistry::Current();
  registry.Register<NeedsArgument>("NeedsArgument").Field("value", &NeedsArgument::value);
  EXPECT_FALSE(registry.Find("NeedsArgument")->canCreate());
  EXPECT_FALSE(registry.Find("AbstractPart")->canCreate());
  EXPECT_TRUE(registry.Find("Marker")->canCreate());
}

TEST_F(ContentTest, ResettingTheWorldEmptiesTheRegistry) {
  World::Reset();
  EXPECT_FALSE(ComponentRegistry::Current().Find("Marker"));
}

}  // namespace
}  // namespace lb::testing
