/*
 * Checks copies made from templates and from live objects: which handlers run inside the call,
 * where the copy is placed, and what its references point to. Templates come from a fixtures
 * folder beside the source, and a recording component writes its lifecycle calls to a shared event
 * list that the tests compare in order. References inside the copied tree have to lead to the
 * copy's own parts, while those to outside objects and data assets stay as they were.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/data/content_fixture.h"
#include "platform/log/Log.h"
#include "platform/resources/Instantiate.h"

namespace lb::testing {
namespace {

class InstantiateTest : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    Resources::Current().SetContentRoot(std::filesystem::path(__FILE__).parent_path() / "fixtures");
  }
  static TemplateRef Load(const char* path) {
    auto loaded = Resources::Current().LoadTemplate(path);
    // A function that returns a value cannot use ASSERT, so a failed load throws; gtest reports
    // the exception as a failure of the running test.
    if (!loaded) throw std::runtime_error(loaded.error());
    return *loaded;
  }
};

using Events = std::vector<std::string>;

TEST_F(InstantiateTest, RunsCreationAndEnableHandlersInsideTheCall) {
  const TemplateRef bomb = Load("Prefabs/Bomb");
  GameObject* copy = Instantiate(World::Current(), bomb);
  ASSERT_NE(copy, nullptr);
  // The peer's name is already known in Awake, so references must be set before the first handler
  // runs.
  EXPECT_EQ(Recorder::events, (Events{"Awake bomb peer=Fuse", "OnEnable bomb"}));
  EXPECT_EQ(copy->name(), "Bomb");
  EXPECT_EQ(&copy->scene(), &world().activeScene());
  EXPECT_EQ(copy->transform().position(), (Vec3{0, 1, 0}));

  // Start is not part of the call; it comes with the next frame.
  StepFrames(1);
  EXPECT_EQ(Recorder::events.back(), "Start bomb");
}

TEST_F(InstantiateTest, EachCopyReferencesItsOwnParts) {
  const TemplateRef bomb = Load("Prefabs/Bomb");
  GameObject* first = Instantiate(World::Current(), bomb);
  GameObject* second = Instantiate(World::Current(), bomb);
  ASSERT_TRUE(first && second);
  // Each peer is the copy's own first child; a reference left on the template or shared between
  // the copies would fail here.
  EXPECT_EQ(first->GetComponent<Recorder>()->peer.get(), &first->transform().GetChild(0)->gameObject());
  EXPECT_EQ(second->GetComponent<Recorder>()->peer.get(), &second->transform().GetChild(0)->gameObject());
}

TEST_F(InstantiateTest, InactiveTemplateWaitsForActivation) {
  GameObject* copy = Instantiate(World::Current(), Load("Prefabs/Sleeper"));
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(Recorder::events.empty());
  // Awake is held back together with OnEnable until the first activation, and both then run inside
  // SetActive.
  copy->SetActive(true);
  EXPECT_EQ(Recorder::events, (Events{"Awake sleeper", "OnEnable sleeper"}));
}

TEST_F(InstantiateTest, DeactivatingRightAfterRunsTheDisableHandler) {
  GameObject* copy = Instantiate(World::Current(), Load("Prefabs/Bomb"));
  copy->SetActive(false);
  EXPECT_EQ(Recorder::events, (Events{"Awake bomb peer=Fuse", "OnEnable bomb", "OnDisable bomb"}));
}

TEST_F(InstantiateTest, PlacesTheCopyAtAWorldPoseOrUnderAParent) {
  const TemplateRef bomb = Load("Prefabs/Bomb");
  GameObject& holder = world().CreateGameObject("Holder");
  holder.transform().set_position({10, 0, 0});

  GameObject* atPose = Instantiate(World::Current(), bomb, Vec3{1, 2, 3}, Quat::Euler(0, 90, 0));
  EXPECT_EQ(atPose->transform().position(), (Vec3{1, 2, 3}));
  EXPECT_NEAR(atPose->transform().eulerAngles().y, 90.0f, 1e-3f);

  // With only a parent given, the template's position counts as local: (10, 0, 0) + (0, 1, 0) =
  // (10, 1, 0).
  GameObject* local = Instantiate(World::Current(), bomb, &holder.transform());
  EXPECT_EQ(local->transform().parent(), &holder.transform());
  EXPECT_EQ(local->transform().position(), (Vec3{10, 1, 0}));

  // The trailing true keeps the template's position in world space, so the holder's offset does
  // not show. This local hides the fixture's world() for the rest of the test.
  GameObject* world = Instantiate(World::Current(), bomb, &holder.transform(), true);
  EXPECT_EQ(world->transform().position(), (Vec3{0, 1, 0}));

  // A pose given with a parent is in world space; taken as local it would end up at (10, 0, 5).
  GameObject* posed = Instantiate(World::Current(), bomb, Vec3{0, 0, 5}, Quat::identity, &holder.transform());
  EXPECT_EQ(posed->transform().parent(), &holder.transform());
  EXPECT_EQ(posed->transform().position(), (Vec3{0, 0, 5}));
}

TEST_F(InstantiateTest, CopyUnderAParentJoinsTheParentsScene) {
  Scene& other = world().CreateScene("Other");
  GameObject& holder = world().CreateGameObject("Holder", &other);
  GameObject* copy = Instantiate(World::Current(), Load("Prefabs/Bomb"), &holder.transform());
  EXPECT_EQ(&copy->scene(), &other);
}

TEST_F(InstantiateTest, EmptyHandleIsRefusedWithAnError) {
  LogCapture log;
  EXPECT_EQ(Instantiate(World::Current(), TemplateRef{}), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "template reference is empty"));
}

TEST_F(InstantiateTest, TemplateFieldsMayNameDataAssets) {
  GameObject* copy = Instantiate(World::Current(), Load("Prefabs/WithSettings"));
  const Probe* probe = copy->GetComponent<Probe>();
  ASSERT_TRUE(probe && probe->settings);
  // The copy shares the loaded asset and gets no duplicate of its own.
  EXPECT_EQ(probe->settings.get(), Resources::Current().Load<Settings>("Settings/Main"));
}

// A component type the copying code cannot handle: the copy is still made, with a warning and
// without this component.
struct Unregistered : Component {};

TEST_F(InstantiateTest, CopyOfALiveObjectKeepsFieldsAndPointsInternalReferencesIntoTheCopy) {
  GameObject& outside = world().CreateGameObject("Outside");
  GameObject& original = world().CreateGameObject("Original");
  GameObject& part = world().CreateGameObject("Part");
  part.transform().SetParent(&original.transform(), false);
  part.transform().set_localPosition({0, 2, 0});
  auto& marker = part.AddComponent<Marker>();
  marker.id = 4;
  marker.set_enabled(false);
  auto& probe = original.AddComponent<Probe>();
  probe.speed = 3;
  probe.target = &part;
  probe.marker = &marker;
  probe.anchor = &outside.transform();
  // One entry lies inside the copied tree and one outside: the first must become the copy, the
  // second must stay.
  probe.targets = {&original, &outside};
  original.AddComponent<Unregistered>();

  LogCapture log;
  GameObject* copy = Instantiate(original, Vec3{5, 0, 0}, Quat::identity);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "is left out"));
  EXPECT_EQ(copy->name(), "Original");
  EXPECT_EQ(copy->GetComponent<Unregistered>(), nullptr);
  GameObject& copiedPart = copy->transform().GetChild(0)->gameObject();
  // The copy's root is at (5, 0, 0) and the part keeps its local (0, 2, 0).
  EXPECT_EQ(copiedPart.transform().position(), (Vec3{5, 2, 0}));

  const Probe* copied = copy->GetComponent<Probe>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->speed, 3.0f);
  EXPECT_EQ(copied->target.get(), &copiedPart);
  EXPECT_EQ(copied->marker.get(), copiedPart.GetComponent<Marker>());
  EXPECT_EQ(copied->anchor.get(), &outside.transform());
  EXPECT_EQ(copied->targets, (std::vector<Ref<GameObject>>{copy, &outside}));
  EXPECT_EQ(copiedPart.GetComponent<Marker>()->id, 4);
  EXPECT_FALSE(copiedPart.GetComponent<Marker>()->enabled());
}

}  // namespace
}  // namespace lb::testing
