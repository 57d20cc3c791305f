/*
 * Checks how objects placed from template files turn out: which values they keep, how overrides
 * and additions change them, and where their references lead. The TemplateInstances tests share a
 * scene, loaded in SetUp, with two copies of one cannon, Left changed and Right untouched, and a
 * Watcher that refers into both. The remaining tests load what they need themselves, among it
 * nested templates, indexed components and the sharing of loaded templates.
 */
#include <gtest/gtest.h>

#include "content_fixture.h"

namespace lb::testing {
namespace {

class TemplateInstances : public ContentTest {
 protected:
  // The base SetUp has to run first, as the load needs its content and registry. If the load
  // fails, the fatal assertion keeps the test body from running on a missing scene.
  void SetUp() override {
    ContentTest::SetUp();
    auto loaded = LoadText(R"({"objects": [
      {"name": "Stage1", "children": [
        {"template": "Prefabs/Cannon", "name": "Left", "position": [-2, 0, 0], "layer": "Bot",
         "components": [{"type": "Marker", "id": 3}],
         "children": [{"name": "Flag"}],
         "overrides": {
           "": {"Probe": {"speed": 5, "anchor": {"ref": "Stage1/Right"}}},
           "Barrel/Muzzle": {"active": false, "position": [0, 0, 2], "Marker": {"id": 9}}}},
        {"template": "Prefabs/Cannon", "name": "Right"}]},
      {"name": "Watcher", "components": [{"type": "Probe", "target": {"ref": "Stage1/Left/Barrel/Muzzle"},
                                          "marker": {"ref": "Stage1/Right/Barrel/Muzzle"}}]}]})");
    ASSERT_TRUE(loaded) << loaded.error();
  }
};

// Right stands beside the changed Left, so these values also show that Left's overrides did not
// leak into the shared template.
TEST_F(TemplateInstances, KeepTheTemplatesValuesWhereNotOverridden) {
  const Probe& right = Get<Probe>("Stage1/Right");
  EXPECT_EQ(right.speed, 2.0f);
  EXPECT_EQ(At("Stage1/Right")->layer(), 5);
  EXPECT_EQ(Get<Marker>("Stage1/Right/Barrel/Muzzle").id, 1);
  EXPECT_TRUE(At("Stage1/Right/Barrel/Muzzle")->activeSelf());
  EXPECT_EQ(At("Stage1/Right/Barrel")->transform().localPosition(), (Vec3{0, 1, 0}));
}

TEST_F(TemplateInstances, TakeTheirOverrides) {
  GameObject* left = At("Stage1/Left");
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->transform().localPosition(), (Vec3{-2, 0, 0}));
  // The file's "Bot" replaces the template's layer 5, which Right still has.
  EXPECT_EQ(left->layer(), 8);
  // The override under the key "" addresses the root of the instance.
  EXPECT_EQ(Get<Probe>("Stage1/Left").speed, 5.0f);
  EXPECT_EQ(Get<Marker>("Stage1/Left").id, 3);  // added to the instance root
  EXPECT_NE(At("Stage1/Left/Flag"), nullptr);   // added under it
  GameObject* muzzle = At("Stage1/Left/Barrel/Muzzle");
  ASSERT_NE(muzzle, nullptr);
  EXPECT_FALSE(muzzle->activeSelf());
  EXPECT_EQ(muzzle->transform().localPosition(), (Vec3{0, 0, 2}));
  EXPECT_EQ(muzzle->GetComponent<Marker>()->id, 9);
}

TEST_F(TemplateInstances, ReferenceTheirOwnCopyFromTheTemplateRoot) {
  const Probe& left = Get<Probe>("Stage1/Left");
  const Probe& right = Get<Probe>("Stage1/Right");
  // The template names its target relative to its own root, so one text leads to a different
  // Muzzle in each copy.
  EXPECT_EQ(left.target.get(), At("Stage1/Left/Barrel/Muzzle"));
  EXPECT_EQ(right.target.get(), At("Stage1/Right/Barrel/Muzzle"));
  EXPECT_EQ(right.anchor.get(), &At("Stage1/Right")->transform());  // "." is the root
  // The field holds a component while the reference names an object; the Marker on that object is
  // what gets stored.
  EXPECT_EQ(right.marker.get(), At("Stage1/Right/Barrel/Muzzle")->GetComponent<Marker>());
}

TEST_F(TemplateInstances, OverridesAndSceneObjectsReferenceFromTheSceneRoot) {
  // This reference was written in the scene, inside Left's overrides, and is still resolved from
  // the scene root. Resolved from Left, "Stage1/Right" would name nothing.
  EXPECT_EQ(Get<Probe>("Stage1/Left").anchor.get(), &At("Stage1/Right")->transform());
  const Probe& watcher = Get<Probe>("Watcher");
  EXPECT_EQ(watcher.target.get(), At("Stage1/Left/Barrel/Muzzle"));
  ASSERT_TRUE(watcher.marker);
  // An id of 1 tells Right's Marker from Left's, which was overridden to 9.
  EXPECT_EQ(watcher.marker->id, 1);
}

TEST_F(ContentTest, NestedTemplatesKeepReferencesWithinEachLevel) {
  ASSERT_TRUE(LoadText(R"({"objects": [{"template": "Prefabs/Battery", "name": "Fort"}]})"));
  // The battery's own Probe reaches through the nested cannon East, while West's Probe on the next
  // line still resolves inside West alone.
  EXPECT_EQ(Get<Probe>("Fort").target.get(), At("Fort/East/Barrel"));
  EXPECT_EQ(Get<Probe>("Fort/West").target.get(), At("Fort/West/Barrel/Muzzle"));
  EXPECT_EQ(Get<Probe>("Fort/East").target.get(), At("Fort/West"));  // the battery's override
  EXPECT_EQ(Get<Marker>("Fort/East/Barrel/Muzzle").id, 7);
  EXPECT_EQ(Get<Marker>("Fort/West/Barrel/Muzzle").id, 1);
}

TEST_F(ContentTest, IndexedOverridesPickTheNthComponentOfAType) {
  // The index counts from zero, so Marker[1] is the second of the two and the first keeps its id
  // of 1. The root is addressed here as ".", and below as "", with the same meaning.
  ASSERT_TRUE(
      LoadText(R"({"objects": [{"template": "Prefabs/Twins", "overrides": {".": {"Marker[1]": {"id": 5}}}}]})"));
  std::vector<Marker*> markers;
  At("Twins")->GetComponents(markers);
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_EQ(markers[0]->id, 1);
  EXPECT_EQ(markers[1]->id, 5);

  // With two Markers the last valid index is 1, so Marker[2] is refused rather than creating a
  // third.
  auto beyond =
      LoadText(R"({"objects": [{"template": "Prefabs/Twins", "overrides": {"": {"Marker[2]": {"id": 5}}}}]})");
  ASSERT_FALSE(beyond);
  EXPECT_NE(beyond.error().find(R"(object "Twins": overrides: the object has no Marker[2])"), std::string::npos)
      << beyond.error();
}

TEST_F(ContentTest, TemplateRootIsNamedAfterItsFileUnlessNamed) {
  auto plain = Resources::Current().LoadTemplate("Prefabs/Plain");
  ASSERT_TRUE(plain) << plain.error();
  // The root has no name in the file, so the last part of the path is used.
  EXPECT_EQ((*plain)->name(), "Plain");
  EXPECT_EQ((*plain)->path(), "Prefabs/Plain");
}

TEST_F(ContentTest, TemplateMayReferToItselfThroughAField) {
  auto spawner = Resources::Current().LoadTemplate("Prefabs/Spawner");
  ASSERT_TRUE(spawner) << spawner.error();
  ASSERT_TRUE(LoadText(R"({"objects": [{"template": "Prefabs/Spawner"}]})"));
  // Naming its own template in a field is allowed, as it only points at the shared template;
  // placing the template among its own objects would never end and is refused. The field must hold
  // the very template that was loaded.
  EXPECT_EQ(Get<Probe>("Spawner").prefab, *spawner);
}

TEST_F(ContentTest, TemplatesAreReadOnceAndShared) {
  auto first = Resources::Current().LoadTemplate("Prefabs/Cannon");
  auto second = Resources::Current().LoadTemplate("Prefabs/Cannon.json");
  ASSERT_TRUE(first && second);
  // The pointers are equal, so the path with and without ".json" leads to one loaded copy.
  EXPECT_EQ(*first, *second);
}

}  // namespace
}  // namespace lb::testing
