/*
 * Checks that objects, components and scenes lead back to the World that made them, even while a
 * different World is the current one. One test compares the address WorldOf returns for objects in
 * several places. The next steps two worlds separately and watches which of them services,
 * routines and destruction follow. The last covers a component that has no object yet.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/lifecycle/World.h"
#include "platform/physics/Physics.h"
#include "platform/routine/Routine.h"
#include "platform/routine/RoutineService.h"

namespace {

using lb::World;

class Marker : public lb::Component {
 public:
  // Not owned. The list must still exist when the component is destroyed; null records nothing.
  std::vector<std::string>* log = nullptr;
  void OnDestroy() override {
    if (log) log->push_back(gameObject().name());
  }
};

// Never returns, so it runs until it is stopped. The reference is kept across suspensions, so the
// counter must outlive the routine.
lb::Routine CountFrames(int& frames) {
  for (;;) {
    ++frames;
    co_await lb::NextFrame();
  }
}

class WorldOfTest : public lb::testing::EngineTest {};

TEST_F(WorldOfTest, ObjectsAndComponentsFindTheWorldOfTheirSceneWhereverTheyAre) {
  World other;
  lb::Scene& extra = other.CreateScene("Extra");
  lb::GameObject& inActive = other.CreateGameObject("active");
  lb::GameObject& inExtra = other.CreateGameObject("extra", &extra);
  lb::GameObject& kept = other.CreateGameObject("kept");
  other.DontDestroyOnLoad(kept);
  lb::GameObject& child = other.CreateGameObject("child", &extra);
  child.transform().SetParent(&inExtra.transform(), false);

  for (lb::GameObject* object : {&inActive, &inExtra, &kept, &child}) {
    SCOPED_TRACE(object->name());
    const auto& marker = object->AddComponent<Marker>();
    EXPECT_EQ(&lb::WorldOf(*object), &other);
    EXPECT_EQ(&lb::WorldOf(marker), &other);
    EXPECT_EQ(&lb::WorldOf(object->scene()), &other);
    EXPECT_NE(&lb::WorldOf(marker), &World::Current());
  }
}

// A second world stepped while the first stays current: what its components do lands in it.
TEST_F(WorldOfTest, AComponentOfASecondWorldActsInItWhileAnotherIsCurrent) {
  World& current = World::Current();
  std::vector<std::string> destroyedInCurrent;
  // Both worlds hold an object of this name, so a lookup in the wrong world would show up as a
  // wrong address.
  lb::GameObject& here = current.CreateGameObject("same name");
  here.AddComponent<Marker>().log = &destroyedInCurrent;

  // Declared outside the block so that it outlives the other world and the marker that writes to
  // it.
  std::vector<std::string> destroyedInOther;
  {
    World other;
    lb::GameObject& there = other.CreateGameObject("same name");
    auto& marker = there.AddComponent<Marker>();
    marker.log = &destroyedInOther;

    // Services a component asks for on enable come from its own world.
    there.AddComponent<lb::BoxCollider>();
    EXPECT_NE(other.FindService<lb::PhysicsWorld>(), nullptr);
    EXPECT_EQ(current.FindService<lb::PhysicsWorld>(), nullptr);

    // Routines run with the owner's world's frames.
    int frames = 0;
    const lb::RoutineHandle counting = lb::StartRoutine(marker, CountFrames(frames));
    EXPECT_EQ(current.FindService<lb::RoutineService>(), nullptr);
    // Read after the start, so the checks hold whether or not StartRoutine already ran the body up
    // to its first co_await.
    const int beforeSteps = frames;
    current.Step(1.0 / 60.0);
    EXPECT_EQ(frames, beforeSteps);
    other.Step(1.0 / 60.0);
    EXPECT_EQ(frames, beforeSteps + 1);
    EXPECT_TRUE(other.Service<lb::RoutineService>().IsRunning(counting));
    lb::StopRoutines(marker);
    EXPECT_FALSE(other.Service<lb::RoutineService>().IsRunning(counting));

    // Destroying marks the object in its own world and removes it at the end of that world's frame.
    lb::Destroy(there);
    EXPECT_EQ(other.FindGameObject("same name"), nullptr);
    EXPECT_EQ(current.FindGameObject("same name"), &here);
    // The destruction is still pending in the other world. Stepping this one must not carry it
    // out, so the list gets its single entry only after other.Step.
    current.Step(1.0 / 60.0);
    EXPECT_TRUE(destroyedInOther.empty());
    other.Step(1.0 / 60.0);
    EXPECT_EQ(destroyedInOther, std::vector<std::string>{"same name"});
  }
  EXPECT_TRUE(destroyedInCurrent.empty());
  EXPECT_EQ(current.FindGameObject("same name"), &here);
  here.GetComponent<Marker>()->log = nullptr;  // the fixture's reset outlives the list
}

TEST(WorldOfDeathTest, AComponentNotYetOnAnObjectStopsWithAMessageInsteadOfGuessingAWorld) {
  const auto loose = lb::MakeComponent<Marker>();
  // EXPECT_DEATH runs the statement in a child process, so the stop does not end the test run, and
  // matches the text against what the child wrote to stderr.
  EXPECT_DEATH(lb::WorldOf(*loose), "Component component was used before it was added to an object");
}

}  // namespace
