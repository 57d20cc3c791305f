/*
 * Checks how the race's containers find colour, lock and reference components on objects, and how
 * their answers keep up when those components change. Each test puts one container on an object of
 * its own, then adds, changes or destroys components on other objects and asks again. Stepping a
 * frame lets the container start and lets pending destruction finish, so where StepFrames stands
 * in a test decides what the test proves. An object without the component is ordinary input: it
 * matches by colour, counts as unlocked and yields a null reference.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "AllocationCounter.h"
#include "race/ColorRegistryContainer.h"
#include "race/ReferenceManager.h"
#include "race/StateContainer.h"
#include "race_fixture.h"

namespace lb::game {

namespace {

using lb::testing::RaceTest;

using lb::GameObject;

// Exposes the cache to check what starting put into it.
class InspectableColorRegistry : public ColorRegistryContainer {
 public:
  using ColorRegistryContainer::Registry;
};

// Objects made by Thing may share a name, because the colour cache is keyed by instanceId.
// Colors() and States() dereference Instance() unchecked, so a test must add the container before
// calling them.
class RegistryTest : public RaceTest {
 protected:
  // An object with the given colour, or without a colour component at all.
  static GameObject& Thing(std::optional<ColorObj> color, const std::string& name = "Thing") {
    GameObject& object = world().CreateGameObject(name);
    if (color) object.AddComponent<ColorType>().type = *color;
    return object;
  }
  static ColorRegistryContainer& Colors() { return *ColorRegistryContainer::Instance(); }
  static StateContainer& States() { return *StateContainer::Instance(); }
};

// An empty optional means the object has no ColorType at all, which differs from a ColorType
// holding ColorObj::None. The missing component matches anything; None is compared like any other
// colour, so Blue against None fails while None against None matches both ways.
struct MatchCase {
  std::optional<ColorObj> a;
  std::optional<ColorObj> b;
  bool match;
  bool absolute;
};

TEST_F(RegistryTest, ColourMatchTable) {
  constexpr auto kNoColour = std::nullopt;
  const MatchCase cases[] = {
      {kNoColour, ColorObj::Blue, true, false},
      {ColorObj::Blue, kNoColour, true, false},
      {kNoColour, kNoColour, true, false},
      {ColorObj::Blue, ColorObj::None, false, false},
      {ColorObj::None, ColorObj::None, true, true},
      {ColorObj::Pink, ColorObj::Pink, true, true},
      {ColorObj::Blue, ColorObj::Green, false, false},
      {kNoColour, ColorObj::None, true, false},
  };
  world().CreateGameObject("Registries").AddComponent<ColorRegistryContainer>();
  for (const MatchCase& c : cases) {
    GameObject& a = Thing(c.a);
    GameObject& b = Thing(c.b);
    const std::string label =
        std::string(c.a ? ToString(*c.a) : "no colour") + " vs " + std::string(c.b ? ToString(*c.b) : "no colour");
    EXPECT_EQ(Colors().IsMatch(a, b), c.match) << label;
    // The absolute match needs both components as well as equal colours, so the rows with a
    // missing colour pass IsMatch but fail here.
    EXPECT_EQ(Colors().IsMatchAbsolute(a, b), c.absolute) << label;
  }
}

TEST_F(RegistryTest, DestroyedColourStaysRegisteredAndReadsAsMissing) {
  world().CreateGameObject("Registries").AddComponent<ColorRegistryContainer>();
  GameObject& blue = Thing(ColorObj::Blue);
  GameObject& green = Thing(ColorObj::Green);
  ASSERT_FALSE(Colors().IsMatch(blue, green));

  // Destroy only marks the component until a frame has run. The match is tested on both sides of
  // the step, because the registry must treat a marked component and a removed one alike.
  lb::Destroy(*green.GetComponent<ColorType>());
  EXPECT_TRUE(Colors().IsMatch(blue, green));  // marked: already missing
  StepFrames(1);
  EXPECT_TRUE(Colors().IsMatch(blue, green));
  EXPECT_FALSE(Colors().IsMatchAbsolute(blue, green));
}

TEST_F(RegistryTest, StartCachesEveryActiveColourAndKeepsEarlierEntries) {
  auto& registry = world().CreateGameObject("Registries").AddComponent<InspectableColorRegistry>();
  GameObject& early = Thing(ColorObj::Pink);
  // Asked before the first frame, so this lookup comes ahead of the sweep at start. The pointer is
  // kept to show that the sweep leaves the same component under that key.
  ColorType* earlyColour = registry.Get(early);
  GameObject& active = Thing(ColorObj::Blue);
  GameObject& inactive = Thing(ColorObj::Green);
  // Must be switched off before the frame is stepped, or the sweep at start would find it as
  // active.
  inactive.SetActive(false);
  StepFrames(1);

  const auto& cached = registry.Registry();
  // Two entries: the early pink object and the active blue one. The cache is examined before Get
  // is asked about the inactive object, so that lookup cannot affect what is counted.
  EXPECT_EQ(cached.size(), 2u);
  EXPECT_EQ(cached.at(early.instanceId()).get(), earlyColour);
  EXPECT_TRUE(cached.contains(active.instanceId()));
  EXPECT_FALSE(cached.contains(inactive.instanceId()));
  EXPECT_EQ(registry.Get(inactive), inactive.GetComponent<ColorType>());  // found when asked
}

TEST_F(RegistryTest, ColourAddedAfterStartIsFoundByTheNextGet) {
  world().CreateGameObject("Registries").AddComponent<ColorRegistryContainer>();
  GameObject& late = Thing(std::nullopt);
  GameObject& green = Thing(ColorObj::Green);
  StepFrames(1);
  // The miss is provoked on purpose: the registry must not go on answering null once a colour has
  // been added.
  ASSERT_EQ(Colors().Get(late), nullptr);

  auto& colour = late.AddComponent<ColorType>();
  colour.type = ColorObj::Blue;
  EXPECT_EQ(Colors().Get(late), &colour);
  // Without its colour this object would have matched green, so a false here shows that IsMatch
  // sees the new component too.
  EXPECT_FALSE(Colors().IsMatch(late, green));
}

TEST_F(RegistryTest, MatchingRegisteredObjectsAllocatesNothing) {
  world().CreateGameObject("Registries").AddComponent<ColorRegistryContainer>();
  GameObject& blue = Thing(ColorObj::Blue);
  GameObject& green = Thing(ColorObj::Green);
  StepFrames(1);
  ColorRegistryContainer::Instance()->IsMatch(blue, green);  // first use sets up the class's statics

  // Starts as the opposite of the expected result, so the last check also proves that the measured
  // call ran and stored its answer.
  bool matched = true;
  EXPECT_NO_ALLOCATIONS(matched = ColorRegistryContainer::Instance()->IsMatch(blue, green));
  EXPECT_FALSE(matched);
}

TEST_F(RegistryTest, LockFollowsTheLiveStateComponent) {
  world().CreateGameObject("Registries").AddComponent<StateContainer>();
  GameObject& bare = world().CreateGameObject("Bare");
  GameObject& bridge = world().CreateGameObject("Bridge");
  auto& state = bridge.AddComponent<State>();

  // A new State is locked with no call and no frame stepped, while an object with no State at all
  // is unlocked.
  EXPECT_EQ(state.Value(), StateEnm::Locked);  // never touched
  EXPECT_TRUE(States().IsLocked(bridge));
  EXPECT_FALSE(States().IsLocked(bare));
  state.Unlock();
  EXPECT_FALSE(States().IsLocked(bridge));
  state.Lock();
  EXPECT_TRUE(States().IsLocked(bridge));
  // The state is locked at this point, so the final false can come only from the component being
  // gone, not from an earlier Unlock.
  lb::Destroy(state);
  StepFrames(1);
  EXPECT_FALSE(States().IsLocked(bridge));
}

// The ground probes ask about the same bare surfaces every frame, so what they learn is kept;
// it must not outlive a change to the object's components.
TEST_F(RegistryTest, LockAddedToASurfaceAfterMissesIsFoundByTheNextTest) {
  world().CreateGameObject("Registries").AddComponent<StateContainer>();
  GameObject& surface = world().CreateGameObject("Surface");
  StepFrames(1);
  EXPECT_FALSE(States().IsLocked(surface));
  EXPECT_FALSE(States().IsLocked(surface));  // asked again, unchanged

  // An unrelated component also changes the object, so a remembered miss has to be looked up
  // afresh here and still come out false. The State that follows must then be found without a
  // frame in between.
  surface.AddComponent<ColorType>().type = ColorObj::Blue;  // something else first
  EXPECT_FALSE(States().IsLocked(surface));
  surface.AddComponent<State>();
  EXPECT_TRUE(States().IsLocked(surface));

  GameObject& other = world().CreateGameObject("Other");
  // The first miss is made outside the measured call because it may store what it learned; only
  // the repeat has to be free of allocations.
  EXPECT_FALSE(States().IsLocked(other));
  bool locked = true;
  EXPECT_NO_ALLOCATIONS(locked = States().IsLocked(other));  // a repeated miss stores nothing more
  EXPECT_FALSE(locked);
}

// The derived type lets the test ask for a base class and receive an object of the subclass.
class Marker : public lb::Component {};
class DerivedMarker : public Marker {};

TEST_F(RegistryTest, ReferenceManagerSnapshotsBehavioursWhenCreated) {
  GameObject& tagged = world().CreateGameObject("Tagged");
  auto& derived = tagged.AddComponent<DerivedMarker>();
  tagged.AddComponent<Marker>();
  GameObject& plain = world().CreateGameObject("Plain");
  // The snapshot is taken as the component is added, with no frame stepped. Objects that should be
  // known must therefore be complete before this line, and the marker on the later object stays
  // unknown.
  auto& manager = world().CreateGameObject("References").AddComponent<ReferenceManager>();
  GameObject& later = world().CreateGameObject("Later");
  later.AddComponent<Marker>();

  EXPECT_EQ(manager.GetReference<Marker>(tagged), &derived);  // the first that is a Marker
  EXPECT_EQ(manager.GetReference<ColorType>(tagged), nullptr);
  // Transforms are left out of the snapshot. That is why the plain object, which was given no
  // component of its own, yields null even when asked for the base Component.
  EXPECT_EQ(manager.GetReference<lb::Transform>(tagged), nullptr);
  EXPECT_EQ(manager.GetReference<lb::Component>(plain), nullptr);
  EXPECT_EQ(manager.GetReference<Marker>(later), nullptr);
  EXPECT_EQ(ReferenceManager::Instance(), &manager);

  lb::Destroy(derived);
  StepFrames(1);
  EXPECT_NE(manager.GetReference<Marker>(tagged), nullptr);  // the plain Marker, next in line
}

}  // namespace

}  // namespace lb::game
