/*
 * Checks the object model: handles to destroyed objects, look-ups by type and path, scene
 * unloading, and poses along parent chains. Destruction has two stages that the tests keep apart:
 * an object is marked at once and removed when the world is stepped. The pose tests compare
 * results reached by separate routes, such as matrix against point transform, or kept rotation
 * against one worked out anew. Some need values to be read before a change, because a value that
 * was not kept yet could not show up as stale.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/lifecycle/World.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace {

using lb::GameObject;
using lb::Quat;
using lb::Ref;
using lb::Vec3;

class Marker : public lb::Component {
 public:
  int value = 0;
};
// Adds nothing of its own; the separate type lets a search for Marker be checked against a derived
// component.
class SpecialMarker : public Marker {};

class SceneTest : public lb::testing::EngineTest {};

// The absolute tolerance absorbs float rounding along the chain and suits the small coordinates
// used here.
void ExpectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(SceneTest, RefReadsAsNoneOnceTheDestroyedObjectIsRemoved) {
  GameObject& go = world().CreateGameObject("doomed");
  Ref<Marker> marker = &go.AddComponent<Marker>();
  Ref<GameObject> object = &go;
  lb::Destroy(go);
  // Marked at once, still readable until the end of the frame.
  EXPECT_TRUE(object);
  EXPECT_TRUE(object->IsDestroyed());
  // The step carries out the removal, and from then on the handles to the object and to its
  // component both read as none.
  world().Step(1.0 / 60);
  EXPECT_FALSE(object);
  EXPECT_FALSE(marker);
  EXPECT_EQ(marker.get(), nullptr);
  // A new object may reuse the memory; the old handle must stay none.
  GameObject& other = world().CreateGameObject("other");
  other.AddComponent<Marker>();
  EXPECT_FALSE(marker);
  EXPECT_FALSE(object);
}

TEST_F(SceneTest, RefToADestroyedComponentOnALiveObject) {
  GameObject& go = world().CreateGameObject("keeper");
  Ref<Marker> marker = &go.AddComponent<Marker>();
  lb::Destroy(*marker);
  EXPECT_EQ(go.GetComponent<Marker>(), nullptr);  // gone for look-ups at once
  world().Step(1.0 / 60);
  EXPECT_FALSE(marker);
  EXPECT_EQ(go.components().size(), 1u);  // only the transform is left
}

TEST_F(SceneTest, FindSeesOnlyEnabledComponentsOnActiveObjectsUnlessAsked) {
  GameObject& inactive = world().CreateGameObject("inactive");
  auto& hidden = inactive.AddComponent<Marker>();
  inactive.SetActive(false);
  GameObject& active = world().CreateGameObject("active");
  auto& disabled = active.AddComponent<Marker>();
  disabled.set_enabled(false);

  // Two markers exist, but one sits on an inactive object and the other is switched off, so the
  // plain search finds neither.
  EXPECT_EQ(world().FindObjectOfType<Marker>(), nullptr);
  EXPECT_EQ(world().FindObjectOfType<Marker>(true), &hidden);

  auto& special = world().CreateGameObject("special").AddComponent<SpecialMarker>();
  EXPECT_EQ(world().FindObjectOfType<Marker>(), &special);  // found through its base type
  std::vector<Marker*> all;
  world().FindObjectsOfType(all, true);
  // The results follow the order in which the objects were created.
  EXPECT_EQ(all, (std::vector<Marker*>{&hidden, &disabled, &special}));

  // Destroying the object is enough to hide its component, without a step in between; the other
  // two markers are still filtered out.
  lb::Destroy(special.gameObject());
  EXPECT_EQ(world().FindObjectOfType<Marker>(), nullptr);  // destroyed objects are not found
}

TEST_F(SceneTest, PersistentObjectsCountAsLoadedAndSurviveUnloads) {
  lb::Scene& level = world().CreateScene("Level0");
  world().SetActiveScene(level);
  GameObject& keeper = world().CreateGameObject("keeper");
  GameObject& child = world().CreateGameObject("child");
  child.transform().SetParent(&keeper.transform());
  child.AddComponent<Marker>();
  world().CreateGameObject("level object").AddComponent<Marker>();
  world().DontDestroyOnLoad(child);  // moves the whole root

  Ref<GameObject> keeperRef = &keeper;
  world().UnloadScene(level);
  // The next checks dereference keeper, so the test must stop here if the unload removed it.
  ASSERT_TRUE(keeperRef);
  EXPECT_EQ(&keeper.scene(), &world().persistentScene());
  EXPECT_EQ(&child.scene(), &world().persistentScene());
  // The level object's marker went with its scene, so the search has to find the child's marker in
  // the persistent scene.
  EXPECT_EQ(world().FindObjectOfType<Marker>(), child.GetComponent<Marker>());
}

TEST_F(SceneTest, WorldPoseFollowsTheParentChain) {
  GameObject& parent = world().CreateGameObject("parent");
  parent.transform().set_position({10, 0, 0});
  parent.transform().set_rotation(Quat::Euler(0, 90, 0));
  parent.transform().set_localScale({2, 2, 2});
  GameObject& child = world().CreateGameObject("child");
  // Passing false keeps the local values, so the child takes on the parent's position, turn and
  // scale.
  child.transform().SetParent(&parent.transform(), false);
  // World position step by step: (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and moved
  // by (10, 0, 0) to (12, 0, 0).
  child.transform().set_localPosition({0, 0, 1});

  // Yaw 90 turns local forward to world right; scale 2 doubles the offset.
  ExpectNear(child.transform().position(), {12, 0, 0});
  ExpectNear(child.transform().forward(), {1, 0, 0});
  ExpectNear(parent.transform().InverseTransformPoint(child.transform().position()), {0, 0, 1});

  // Keeping the world pose on re-parenting.
  child.transform().SetParent(nullptr, true);
  ExpectNear(child.transform().position(), {12, 0, 0});
  // Without a parent, the scale that was inherited has to move into the child's own local scale.
  ExpectNear(child.transform().localScale(), {2, 2, 2});
  child.transform().SetParent(&parent.transform(), true);
  ExpectNear(child.transform().localPosition(), {0, 0, 1});
}

// Rotation along the chain, worked out afresh without any kept value.
Quat ChainRotation(const lb::Transform& t) {
  Quat q = t.localRotation();
  // Each ancestor is multiplied on the left, so the hand below the arm below the base gives base *
  // arm * hand. Swapping the factors would apply the turns in the wrong order.
  for (const lb::Transform* p = t.parent(); p; p = p->parent()) q = p->localRotation() * q;
  return q;
}

// The matrix, position and rotation are kept between reads; every change along the chain must
// still reach them.
TEST_F(SceneTest, WorldPoseAndMatrixFollowEveryChangeAlongTheChain) {
  GameObject& base = world().CreateGameObject("base");
  GameObject& arm = world().CreateGameObject("arm");
  GameObject& hand = world().CreateGameObject("hand");
  arm.transform().SetParent(&base.transform(), false);
  hand.transform().SetParent(&arm.transform(), false);
  base.transform().set_position({1, 2, 3});
  arm.transform().set_localPosition({0, 1, 0});
  hand.transform().set_localPosition({0, 0, 2});

  struct Change {
    const char* what;
    // A plain function pointer suffices because the lambdas capture nothing and get the objects as
    // arguments.
    void (*apply)(GameObject& base, GameObject& arm, GameObject& hand);
  };
  // The changes build on one another, so their order matters. The hand must leave the arm before
  // the arm goes under the hand, since a transform cannot become a child of its own descendant.
  // From then on the chain is base, hand, arm, and tipping the base has to reach the arm through
  // the hand.
  const Change changes[] = {
      {"base moves",
       [](GameObject& b, GameObject&, GameObject&) {
         b.transform().Translate({5, 0, 0});
       }},
      {"base turns",
       [](GameObject& b, GameObject&, GameObject&) {
         b.transform().Rotate({0, 90, 0});
       }},
      {"arm scales",
       [](GameObject&, GameObject& a, GameObject&) {
         a.transform().set_localScale({2, 1, 3});
       }},
      {"arm tilts",
       [](GameObject&, GameObject& a, GameObject&) {
         a.transform().set_localEulerAngles({30, 0, 10});
       }},
      {"hand moves in the world",
       [](GameObject&, GameObject&, GameObject& h) {
         h.transform().set_position({0, 0, 0});
       }},
      {"hand goes to the base, keeping its pose",
       [](GameObject& b, GameObject&, GameObject& h) { h.transform().SetParent(&b.transform(), true); }},
      {"arm goes to the hand, keeping its local pose",
       [](GameObject&, GameObject& a, GameObject& h) { a.transform().SetParent(&h.transform(), false); }},
      {"base tips over",
       [](GameObject& b, GameObject&, GameObject&) { b.transform().set_localRotation(Quat::Euler(0, -45, 20)); }},
      {"hand leaves its parent",
       [](GameObject&, GameObject&, GameObject& h) { h.transform().SetParent(nullptr, false); }},
  };
  // The origin shows the translation alone, the two axis points add rotation and scale, and the
  // last point mixes all three axes.
  const Vec3 probes[] = {Vec3::zero, {1, 0, 0}, {0, 1, 0}, {0.5f, -2, 4}};
  GameObject* objects[] = {&base, &arm, &hand};
  for (const Change& change : changes) {
    // These reads fill the kept values. Without them the checks below could pass on freshly
    // computed results and miss a change that failed to reach an object.
    for (GameObject* object : objects) {  // each read once before
      object->transform().localToWorldMatrix();
      object->transform().position();
      object->transform().rotation();
    }
    change.apply(base, arm, hand);
    for (GameObject* object : objects) {
      SCOPED_TRACE(std::string(change.what) + ", " + object->name());
      for (Vec3 probe : probes)
        ExpectNear(object->transform().localToWorldMatrix().MultiplyPoint3x4(probe),
                   object->transform().TransformPoint(probe));
      ExpectNear(object->transform().position(), object->transform().TransformPoint(Vec3::zero));
      const Quat chain = ChainRotation(object->transform());
      // Rotations are compared by where they take points, because a quaternion and its negative
      // have different components but are the same rotation.
      for (Vec3 probe : probes) ExpectNear(object->transform().rotation() * probe, chain * probe);
    }
  }
}

// Stricter than ==, which treats 0.0f and -0.0f as equal; it also accepts two NaNs with identical
// bits, which == would reject.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
void ExpectSameBits(Vec3 a, Vec3 b) {
  // The values are printed on failure, though two floats that differ in their last bits may look
  // the same there.
  EXPECT_TRUE(SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z))
      << a.x << " " << a.y << " " << a.z << " vs " << b.x << " " << b.y << " " << b.z;
}
void ExpectSameBits(Quat a, Quat b) {
  EXPECT_TRUE(SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.w, b.w))
      << a.x << " " << a.y << " " << a.z << " " << a.w << " vs " << b.x << " " << b.y << " " << b.z << " " << b.w;
}

// Physics writes every moving body through SetPositionAndRotation: it must leave the very bits
// set_position then set_rotation leave, or races drift.
TEST_F(SceneTest, SetPositionAndRotationGivesTheBitsOfSettingEachInTurn) {
  struct Chain {
    const char* name;
    int depth;
    Vec3 scale;
  };
  // The depth is the number of links built above the tested objects, and every link gets the same
  // scale. In the flat case y is scaled by 0, which cannot be divided out when a world position is
  // turned into a local one, so both routes must cope in the same way.
  const Chain chains[] = {
      {"no parent", 0, Vec3::one},
      {"one parent", 1, Vec3::one},
      {"three scaled parents", 3, {1.5f, 0.75f, 2.0f}},
      {"a parent squashed flat", 2, {1.0f, 0.0f, 1.0f}},
  };
  const Vec3 target{3.1f, -0.7f, 12.345f};
  // The squared length is 0.01 + 0.49 + 0.04 + 0.4225 = 0.9625, close to 1 but far enough off for
  // a skipped normalisation to change the bits.
  const Quat turn = Quat{0.1f, 0.7f, -0.2f, 0.65f};  // not unit length: both normalise it
  for (const Chain& chain : chains) {
    SCOPED_TRACE(chain.name);
    lb::Transform* parent = nullptr;
    // Position and turn vary with i, so the links differ: link 0 sits at (1, 2, 0) and link 1 at
    // (1.3, 2, -0.5) below it. With depth 0 the loop does not run and parent stays null.
    for (int i = 0; i < chain.depth; ++i) {
      GameObject& link = world().CreateGameObject("link");
      link.transform().SetParent(parent, false);
      link.transform().set_localPosition({0.3f * static_cast<float>(i) + 1.0f, 2.0f, -0.5f * static_cast<float>(i)});
      link.transform().set_localRotation(
          Quat::Euler(10.0f * static_cast<float>(i) + 5.0f, 33.0f, -7.0f * static_cast<float>(i)));
      link.transform().set_localScale(chain.scale);
      parent = &link.transform();
    }
    GameObject& together = world().CreateGameObject("together");
    GameObject& apart = world().CreateGameObject("apart");
    GameObject& part = world().CreateGameObject("part");
    // Both objects start from the same local pose under the same parent, so a difference in the
    // end can come only from the way they are set.
    for (GameObject* object : {&together, &apart}) object->transform().SetParent(parent, false);
    part.transform().SetParent(&together.transform(), false);
    part.transform().set_localPosition({0, 1, 0});
    // Reading the matrix first gives the part a kept value that the move must make stale; clearing
    // the flag afterwards means that a later true comes from the move.
    part.transform().localToWorldMatrix();
    part.transform().hasChanged = false;

    together.transform().SetPositionAndRotation(target, turn);
    // Position first, then rotation, as this is the order whose bits the combined call has to
    // match.
    apart.transform().set_position(target);
    apart.transform().set_rotation(turn);
    ExpectSameBits(together.transform().localPosition(), apart.transform().localPosition());
    ExpectSameBits(together.transform().localRotation(), apart.transform().localRotation());
    // The parts below follow.
    EXPECT_TRUE(part.transform().hasChanged);
    // The part sits at (0, 1, 0) below the moved object, so its origin must land where that object
    // takes this point.
    ExpectNear(part.transform().localToWorldMatrix().MultiplyPoint3x4(Vec3::zero),
               together.transform().TransformPoint({0, 1, 0}));
  }
}

TEST_F(SceneTest, ChainVersionGoesUpForEverythingBelowANewParentOnly) {
  GameObject& base = world().CreateGameObject("base");
  GameObject& arm = world().CreateGameObject("arm");
  GameObject& hand = world().CreateGameObject("hand");
  GameObject& other = world().CreateGameObject("other");
  hand.transform().SetParent(&arm.transform());
  // Reads the current version at each call, despite its name; the saved numbers in the next line
  // are the ones from before.
  const auto before = [&](GameObject& o) { return o.transform().chainVersion(); };
  const std::uint32_t baseWas = before(base), armWas = before(arm), handWas = before(hand), otherWas = before(other);

  // The hand's own parent stays the arm, yet its version must change as well, because the chain
  // above it grew. The base gains a child but nothing above it, so its version stays.
  arm.transform().SetParent(&base.transform());
  EXPECT_EQ(before(base), baseWas);
  EXPECT_NE(before(arm), armWas);
  EXPECT_NE(before(hand), handWas);
  EXPECT_EQ(before(other), otherWas);

  // Moving is not re-parenting.
  const std::uint32_t handNow = before(hand);
  base.transform().set_position({1, 2, 3});
  arm.transform().SetParent(&base.transform());  // the same parent: nothing changes
  EXPECT_EQ(before(hand), handNow);
}

TEST_F(SceneTest, FindByPathAndChildrenInOrder) {
  GameObject& root = world().CreateGameObject("Cannon");
  GameObject& barrel = world().CreateGameObject("Barrel");
  GameObject& muzzle = world().CreateGameObject("Muzzle");
  barrel.transform().SetParent(&root.transform());
  muzzle.transform().SetParent(&barrel.transform());
  // The path starts below the transform that is asked, so it does not include "Cannon".
  EXPECT_EQ(root.transform().Find("Barrel/Muzzle"), &muzzle.transform());
  EXPECT_EQ(root.transform().Find("Barrel/Nope"), nullptr);
  // The search begins with the object itself, so it returns the root's own transform before any
  // child's.
  EXPECT_EQ(root.GetComponentInChildren<lb::Transform>(), &root.transform());
  // A parent cannot become a child of its own descendant.
  root.transform().SetParent(&muzzle.transform());
  // The refused call leaves the root without a parent; accepting it would close a loop, and walks
  // up the chain would not end.
  EXPECT_EQ(root.transform().parent(), nullptr);
}

TEST_F(SceneTest, DestroyingAParentTakesItsChildren) {
  GameObject& parent = world().CreateGameObject("parent");
  GameObject& child = world().CreateGameObject("child");
  child.transform().SetParent(&parent.transform());
  Ref<GameObject> childRef = &child;
  lb::Destroy(parent);
  // The child already counts as inactive before the step, although the destroy call named its
  // parent alone.
  EXPECT_FALSE(child.activeInHierarchy());
  world().Step(1.0 / 60);
  EXPECT_FALSE(childRef);
  // No root may be left over, which would happen if the child were detached instead of removed
  // with its parent.
  EXPECT_EQ(world().activeScene().rootCount(), 0u);
}

}  // namespace
