/*
 * Checks the pool that keeps idle copies of a template ready, and the trigger that announces when
 * a copy is switched off. Copies are built inactive, handed out active and taken back in a queue;
 * when none is left, a new one is made. The tests also hold the pool to allocating nothing while
 * existing copies go round, and to passing over objects that were destroyed in the meantime. The
 * last group follows the trigger's stream from its first subscription to its completion.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AllocationCounter.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "race/ColorRegistryContainer.h"
#include "race/ColorType.h"
#include "race/ObservableDisableTrigger.h"
#include "race/Pool.h"
#include "race/RaceComponents.h"
#include "race_fixture.h"

namespace lb::game {

namespace {

using lb::testing::RaceTest;

using lb::GameObject;

// Loads the cannonball template from the tests' own fixtures, so the expected pose and colour do
// not depend on the game's content.
class PoolTest : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    RegisterRaceComponents(lb::ComponentRegistry::Current());
    lb::Resources::Current().SetContentRoot("tests/race/fixtures");
    auto loaded = lb::Resources::Current().LoadTemplate("Prefabs/Cannonball");
    // A fatal failure during set-up keeps the test body from running, so no test goes on with an
    // empty template.
    ASSERT_TRUE(loaded) << loaded.error();
    cannonball_ = *loaded;
  }

  // Counts the objects at the top of the scene, which reveals a parent object the pool might have
  // added.
  static std::size_t RootCount() {
    std::vector<GameObject*> roots;
    world().activeScene().GetRootGameObjects(roots);
    return roots.size();
  }

  lb::TemplateRef cannonball_;
};

// With no parent given, the pool makes one and names it after the template with " Pool" added. The
// copies hang below it, switched off.
TEST_F(PoolTest, BuildsIdleCopiesUnderAParentNamedAfterTheTemplate) {
  Pool pool(lb::World::Current(), cannonball_, 3);

  GameObject* parent = world().FindGameObject("Cannonball Pool");
  ASSERT_NE(parent, nullptr);
  ASSERT_EQ(pool.ObjectPool().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    GameObject* copy = pool.ObjectPool()[i];
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->transform().parent(), &parent->transform());
    EXPECT_NEAR(copy->transform().position().y, 2.0f, 1e-5f);  // the template's pose, kept
    ASSERT_NE(copy->GetComponent<ColorType>(), nullptr);
    EXPECT_EQ(copy->GetComponent<ColorType>()->Value(), ColorObj::Blue);
  }
}

TEST_F(PoolTest, GivenParentOrNoneCreatesNoObject) {
  GameObject& holder = world().CreateGameObject("Holder");
  const std::size_t rootsBefore = RootCount();

  Pool under(lb::World::Current(), cannonball_, 2, &holder);
  EXPECT_EQ(RootCount(), rootsBefore);
  EXPECT_EQ(holder.transform().childCount(), 2u);

  // An explicit null differs from leaving the argument out: it means no parent at all, so the two
  // copies sit at the scene root and no "Cannonball Pool" appears.
  Pool loose(lb::World::Current(), cannonball_, 2, nullptr);
  EXPECT_EQ(RootCount(), rootsBefore + 2);  // the copies themselves, at the scene root
  EXPECT_EQ(world().FindGameObject("Cannonball Pool"), nullptr);
}

TEST_F(PoolTest, EmptyPoolMakesACopyOnDemand) {
  Pool pool(lb::World::Current(), cannonball_, 0);
  EXPECT_TRUE(pool.ObjectPool().empty());

  GameObject* copy = pool.GetFromPool();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->activeInHierarchy());
  // The copy made on demand goes straight to the caller and is not listed as idle; it would join
  // the queue only when given back.
  EXPECT_TRUE(pool.ObjectPool().empty());
}

// The pool starts with one copy, so the second request has to build another. After a and then b
// are returned they come out in that same order: first in, first out.
TEST_F(PoolTest, HandsOutDistinctCopiesAndOldestReturnedFirst) {
  Pool pool(lb::World::Current(), cannonball_, 1);
  GameObject* a = pool.GetFromPool();
  GameObject* b = pool.GetFromPool();  // made on demand
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);

  pool.AddToPool(a);
  pool.AddToPool(b);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(pool.GetFromPool(), a);
  EXPECT_EQ(pool.GetFromPool(), b);
}

TEST_F(PoolTest, IgnoresMissingAndDestroyedObjectsGivenBack) {
  Pool pool(lb::World::Current(), cannonball_, 1);
  GameObject& doomed = world().CreateGameObject("Doomed");
  // Destruction finishes with the next frame, and none is stepped here, so the object is marked as
  // destroyed but its address can still be passed to the pool.
  lb::Destroy(doomed);

  pool.AddToPool(nullptr);
  pool.AddToPool(&doomed);
  // Still the single copy built at the start; neither the null nor the destroyed object was
  // queued.
  EXPECT_EQ(pool.ObjectPool().size(), 1u);
}

TEST_F(PoolTest, CopyDestroyedWhileIdleIsNeverHandedOut) {
  Pool pool(lb::World::Current(), cannonball_, 2);
  lb::Ref<GameObject> first = pool.ObjectPool().front();
  lb::Ref<GameObject> second = pool.ObjectPool()[1];
  // Destroys the copy at the head of the queue behind the pool's back, so the next request meets a
  // dead entry first.
  lb::Destroy(*first);
  StepFrames(1);

  EXPECT_EQ(pool.GetFromPool(), second.get());
  // The dead copy was skipped and the second is out, so the queue is empty and this one must be
  // newly built.
  GameObject* fresh = pool.GetFromPool();
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->IsDestroyed());
}

TEST_F(PoolTest, TakingAndGivingBackExistingCopiesAllocatesNothing) {
  Pool pool(lb::World::Current(), cannonball_, 2);
  int disabled = 0;
  // Subscribed before anything is measured, so that the cost of setting up the stream does not
  // fall inside the counted section.
  auto watch =
      pool.ObjectPool().front()->GetComponent<ObservableDisableTrigger>()->WhenDisabledAsObservable().Subscribe(
          [&](lb::Unit) { ++disabled; });
  GameObject* a = nullptr;
  GameObject* b = nullptr;
  EXPECT_NO_ALLOCATIONS(a = pool.GetFromPool(); b = pool.GetFromPool(); pool.AddToPool(a); pool.AddToPool(b));
  // The watched copy was returned first in the line above, so it is at the head again and is the
  // one that goes round here.
  EXPECT_NO_ALLOCATIONS(a = pool.GetFromPool(); pool.AddToPool(a));
  EXPECT_EQ(disabled, 2);  // the watched copy, handed out first both times, went back twice
}

TEST_F(PoolTest, CopiesPrefetchedIntoTheColourRegistryAreMatchedWithoutAllocating) {
  auto& colours = world().CreateGameObject("Registries").AddComponent<ColorRegistryContainer>();
  GameObject& racer = world().CreateGameObject("Racer");
  racer.AddComponent<ColorType>().type = ColorObj::Blue;
  (void)colours.IsMatch(racer, racer);  // the racer's own look-up, as at the level's start

  Pool pool(lb::World::Current(), cannonball_, 3);
  // Looks up the colours of the idle copies ahead of time. Without this, the first match of a copy
  // would have to do it during play, where the loop below allows no allocation.
  colours.Prefetch(pool.ObjectPool());
  for (int i = 0; i < 3; ++i) {
    // No copy is given back, so each round gets a different one and each match is the first for
    // that copy.
    GameObject* copy = pool.GetFromPool();
    bool matched = false;
    EXPECT_NO_ALLOCATIONS(matched = colours.IsMatch(racer, *copy));
    EXPECT_TRUE(matched);
  }
}

// --- disable notification ------------------------------------------------------------------------

TEST_F(PoolTest, GivingACopyBackAnnouncesItsDisabling) {
  Pool pool(lb::World::Current(), cannonball_, 1);
  GameObject* copy = pool.GetFromPool();
  int disabled = 0;
  auto watch = copy->GetComponent<ObservableDisableTrigger>()->WhenDisabledAsObservable().Subscribe(
      [&](lb::Unit) { ++disabled; });

  // Switching the copy off on its return is what fires the trigger, so whoever follows a copy
  // learns of its return without knowing the pool.
  pool.AddToPool(copy);
  EXPECT_EQ(disabled, 1);
}

TEST_F(PoolTest, DisableTriggerAnnouncesOnlyDisablingsAfterTheSubscription) {
  GameObject& object = world().CreateGameObject("Watched");
  auto& trigger = object.AddComponent<ObservableDisableTrigger>();
  object.SetActive(false);  // no subject yet: nothing to tell
  object.SetActive(true);

  int disabled = 0;
  auto watch = trigger.WhenDisabledAsObservable().Subscribe([&](lb::Unit) { ++disabled; });
  EXPECT_EQ(disabled, 0);
  object.SetActive(false);
  object.SetActive(true);
  trigger.set_enabled(false);  // the component alone counts as well
  // One for the object going inactive and one for the component being disabled; being switched on
  // again adds nothing.
  EXPECT_EQ(disabled, 2);
}

// The stream ends in two steps. Destroying the object disables it at once, which sends one last
// value; the completion follows only when the next frame carries out the destruction.
TEST_F(PoolTest, DestroyingTheTriggerCompletesItsStream) {
  GameObject& object = world().CreateGameObject("Watched");
  auto& trigger = object.AddComponent<ObservableDisableTrigger>();
  int disabled = 0;
  bool completed = false;
  auto watch = trigger.WhenDisabledAsObservable().Subscribe([&](lb::Unit) { ++disabled; }, [&] { completed = true; });

  lb::Destroy(object);
  EXPECT_EQ(disabled, 1);  // destroying disables first
  EXPECT_FALSE(completed);
  StepFrames(1);
  EXPECT_TRUE(completed);
}

TEST_F(PoolTest, WithoutATemplateItReportsAndHandsOutNothing) {
  // Set up before the pool so that an error reported by the constructor is caught as well as one
  // from the request.
  lb::LogCapture log;
  Pool pool(lb::World::Current(), nullptr, 3);
  // Although three copies were asked for, none can be built, so callers must be ready for a null.
  EXPECT_EQ(pool.GetFromPool(), nullptr);
  EXPECT_TRUE(pool.ObjectPool().empty());
  EXPECT_TRUE(log.Contains(lb::LogLevel::Error, "no template"));
}

}  // namespace

}  // namespace lb::game
