/*
 * Exercises four kinds of singleton base: global, per scene, stored asset under a lookup path, and
 * loaded asset. Small subclasses are read through Instance() before or after scene loads,
 * destruction or quitting, and the tests check which object comes back, where it lives and how
 * many exist. The classes keep their answer and a shutting-down mark between calls, so each test
 * begins with a fresh engine, and the order of reads and loads inside a test is the very thing
 * under test. Scenes and assets come from the content root chosen in SetUp, after their types have
 * been registered by name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/KelGlobalSingletonBase.h"
#include "core/KelLoadedCustomAssetSingletonBase.h"
#include "core/KelResourcesCustomAssetSingletonBase.h"
#include "core/KelSceneSingletonBase.h"
#include "core/LumBootSceneLoader.h"
#include "fresh_engine_fixture.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/scenes/SceneManager.h"

namespace lb::game {

namespace {

using lb::GameObject;
using lb::LoadSceneMode;
using lb::LogLevel;
using lb::Ref;
using lb::Scene;

// Registered by name in SetUp, so Boot can carry a copy. The same class also serves the tests in
// which no scene holds one and Instance() has to create it.
class TestService : public KelGlobalSingletonBase<TestService> {
 public:
  static constexpr std::string_view TypeName() { return "TestService"; }
};

// Not registered for scene content, so creation on demand is its only source here. The name is set
// in the constructor and is therefore known before the test compares the created object's name
// with it.
class NamedService : public KelGlobalSingletonBase<NamedService> {
 public:
  static constexpr std::string_view TypeName() { return "NamedService"; }
  NamedService() { SetName("Named Service Object"); }
};

class TestManager : public KelSceneSingletonBase<TestManager> {
 public:
  static constexpr std::string_view TypeName() { return "TestManager"; }
};

// No test places one in a scene, so it has no component when the world quits. The two quitting
// tests depend on that.
class UnusedManager : public KelSceneSingletonBase<UnusedManager> {
 public:
  static constexpr std::string_view TypeName() { return "UnusedManager"; }
};

// Read their own Instance while being created.
class SelfReadingManager : public KelSceneSingletonBase<SelfReadingManager> {
 public:
  static constexpr std::string_view TypeName() { return "SelfReadingManager"; }
  void Awake() override { seenInAwake = Instance(); }
  // What Instance() returned during Awake, null before that. For the per-scene kind the test
  // expects the component itself here.
  SelfReadingManager* seenInAwake = nullptr;
};

class SelfReadingService : public KelGlobalSingletonBase<SelfReadingService> {
 public:
  static constexpr std::string_view TypeName() { return "SelfReadingService"; }
  void Awake() override {
    // The override replaces the base Awake, so the base version is called explicitly, before the
    // nested read. That read happens while the outer Instance() call has not returned yet.
    KelGlobalSingletonBase::Awake();
    seenInAwake = Instance();
  }
  // Null is both the starting value and the expected answer, so it cannot show by itself that
  // Awake ran. The test also looks for the logged error for that reason.
  SelfReadingService* seenInAwake = nullptr;
};

class TestSettings : public KelResourcesCustomAssetSingletonBase<TestSettings> {
 public:
  static constexpr std::string_view TypeName() { return "TestSettings"; }
  int value = 0;
};

class FolderSettings : public KelResourcesCustomAssetSingletonBase<FolderSettings> {
 public:
  static constexpr std::string_view TypeName() { return "FolderSettings"; }
  // Limits which stored assets count as candidates for this class. A static function cannot be
  // virtual, so the base can only reach it through its template argument.
  static std::string_view InstanceLookupPath() { return "Settings/Folder"; }
  int value = 0;
};

// No asset of this type is stored, which forces Instance() to make one in memory.
class UnstoredSettings : public KelResourcesCustomAssetSingletonBase<UnstoredSettings> {
 public:
  static constexpr std::string_view TypeName() { return "UnstoredSettings"; }
};

class TestCatalog : public KelLoadedCustomAssetSingletonBase<TestCatalog> {
 public:
  static constexpr std::string_view TypeName() { return "TestCatalog"; }
  int value = 0;
};

// Builds the warning text the tests count, so it has to agree with what the singleton bases log.
// For "TestManager" it gives "[TestManager] Instance is already destroyed. Returning null."
std::string DestroyedWarningFor(std::string_view typeName) {
  return "[" + std::string(typeName) + "] Instance is already destroyed. Returning null.";
}

class SingletonTest : public lb::testing::FreshEngineTest {
 protected:
  void SetUp() override {
    FreshEngineTest::SetUp();  // also undoes the old world's teardown marking every class shutting down
    // Registration comes before any scene or asset load, because stored data refers to types and
    // fields by these strings. The value fields let a test tell one stored asset from another.
    auto& registry = lb::ComponentRegistry::Current();
    registry.Register<TestService>("TestService");
    registry.Register<TestManager>("TestManager");
    registry.Register<TestSettings>("TestSettings").Field("value", &TestSettings::value);
    registry.Register<FolderSettings>("FolderSettings").Field("value", &FolderSettings::value);
    registry.Register<TestCatalog>("TestCatalog").Field("value", &TestCatalog::value);
    lb::Resources::Current().SetContentRoot("tests/core/fixtures");
  }

  // Boot holds a TestService, LevelA and LevelB a TestManager each, Empty neither.
  static Scene& Load(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single) {
    // The result holds either an error or a pointer to the scene, hence the two dereferences at
    // the return. Tests look up components right after this call, without stepping a frame.
    auto loaded = lb::SceneManager::Current().LoadScene(name, mode);
    EXPECT_TRUE(loaded) << loaded.error();
    return **loaded;
  }

  // Asks the world and not the singleton class, so an extra copy that Instance() would not reveal
  // is still counted.
  template <class T>
  static std::size_t CountOf() {
    std::vector<T*> found;
    world().FindObjectsOfType(found);
    return found.size();
  }

  // Adds the component directly, without going through Instance(), so a class can have a live
  // component before its first read.
  template <class T>
  static T& Place(const std::string& objectName) {
    return world().CreateGameObject(objectName).AddComponent<T>();
  }

  // gtest builds a new fixture object for each test, so the counts below refer to a single test's
  // entries.
  lb::LogCapture log_;
};

// --- global singletons ---------------------------------------------------------------------------

TEST_F(SingletonTest, GlobalPlacedInTheFirstSceneIsTheInstanceAfterALevelLoad) {
  // Instance() is first read after LevelA has replaced Boot, so the placed service has to survive
  // the load on its own, without an earlier read to register it.
  Load("Boot");
  // A Ref turns false once its object is destroyed, which makes the check after the load a real
  // test of survival. A raw pointer could not show that.
  Ref<TestService> placed = world().FindObjectOfType<TestService>();
  auto loading = lb::SceneManager::Current().LoadSceneAsync("LevelA");
  // The load runs in the background, and two frames let it complete before its result is read.
  StepFrames(2);
  ASSERT_TRUE(loading->succeeded());

  ASSERT_TRUE(placed);
  EXPECT_EQ(TestService::Instance(), placed.get());
  EXPECT_EQ(&placed->gameObject().scene(), &world().persistentScene());
  EXPECT_FALSE(placed->IsInitialized());  // found, not created
}

TEST_F(SingletonTest, CopyLoadedAfterTheFirstReadDestroysItsOwnObject) {
  Load("Boot");
  // This read settles the instance before the second copy arrives. Without it the later copy would
  // have no known instance to yield to, as the next test shows.
  TestService* first = TestService::Instance();
  ASSERT_NE(first, nullptr);

  Load("Boot");  // a second copy arrives with the scene
  // Gives the duplicate a frame to disappear before the copies are counted.
  StepFrames(1);
  EXPECT_EQ(CountOf<TestService>(), 1u);
  EXPECT_EQ(TestService::Instance(), first);
  EXPECT_TRUE(log_.entries().empty());  // silently
}

TEST_F(SingletonTest, CopiesLoadedBeforeTheFirstReadBothSurviveAndTheFirstFoundWins) {
  Load("Boot");
  // Additive mode keeps the first copy's scene loaded. Nothing has read Instance() yet, so neither
  // copy counts as a duplicate.
  Load("Boot", LoadSceneMode::Additive);
  TestService* firstFound = world().FindObjectOfType<TestService>();

  EXPECT_EQ(TestService::Instance(), firstFound);
  // Replaces both Boot scenes. The count of 2 afterwards shows that the unused copy is kept across
  // loads as well, while the instance stays the one found first.
  Load("LevelA");
  EXPECT_EQ(CountOf<TestService>(), 2u);
  EXPECT_EQ(TestService::Instance(), firstFound);
}

// Checks the marks of an instance made by Instance() itself. IsInitialized() separates the two
// origins: a component found in a scene reports false, a created one true. Living in the
// persistent scene is what carries the object through later scene loads.
template <class T>
void ExpectCreatedOnDemandAndKept(std::string_view expectedObjectName) {
  T* created = T::Instance();
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->gameObject().name(), expectedObjectName);
  EXPECT_TRUE(created->IsInitialized());
  EXPECT_EQ(&created->gameObject().scene(), &lb::World::Current().persistentScene());
}

TEST_F(SingletonTest, MissingGlobalIsCreatedNamedInitializedAndKeptAcrossLoads) {
  Load("LevelA");
  ExpectCreatedOnDemandAndKept<TestService>("TestService");  // empty Name: the class name
  ExpectCreatedOnDemandAndKept<NamedService>("Named Service Object");
  Ref<TestService> created = TestService::Instance();

  // Both loads use Single mode, so every ordinary scene from before is replaced. The Ref must
  // still be valid afterwards, and the class must still answer with the same object.
  Load("LevelB");
  Load("Empty");
  EXPECT_TRUE(created);
  EXPECT_EQ(TestService::Instance(), created.get());
}

// The first answer holds for the whole run. Once that object is destroyed, Instance() stays null,
// and the copy brought by Boot removes itself, which leaves a count of 0.
TEST_F(SingletonTest, GlobalIsFoundOrCreatedOnlyOncePerRun) {
  Ref<TestService> first = TestService::Instance();
  lb::Destroy(first->gameObject());
  // Lets the requested destruction take effect before Instance() is read again.
  StepFrames(1);

  EXPECT_EQ(TestService::Instance(), nullptr);  // not created again
  Load("Boot");                                 // brings a copy, which is not the cached answer
  StepFrames(1);
  EXPECT_EQ(CountOf<TestService>(), 0u);
  EXPECT_EQ(TestService::Instance(), nullptr);
}

TEST_F(SingletonTest, GlobalFirstRequestedWhileShuttingDownYieldsNothingForTheRun) {
  // Place does not read Instance(), so the class sees a destruction before its first request. That
  // first request then answers null with one warning, and the null remains the answer even after
  // Boot has brought a copy.
  lb::Destroy(Place<TestService>("Doomed").gameObject());
  StepFrames(1);
  ASSERT_TRUE(TestService::IsShuttingDown());

  EXPECT_EQ(TestService::Instance(), nullptr);
  EXPECT_EQ(log_.Count(LogLevel::Warning, DestroyedWarningFor("TestService")), 1u);
  Load("Boot");
  StepFrames(1);
  EXPECT_EQ(TestService::Instance(), nullptr);
  EXPECT_EQ(CountOf<TestService>(), 0u);
}

TEST_F(SingletonTest, GlobalInstanceReadFromItsOwnCreationHandlerIsAnErrorNotAHang) {
  // Creation runs Awake, which asks for Instance() again. The nested request gets null and logs an
  // error, while the outer request still completes, so the later read returns the created
  // component.
  SelfReadingService* created = SelfReadingService::Instance();
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->seenInAwake, nullptr);
  EXPECT_TRUE(
      log_.Contains(LogLevel::Error, "SelfReadingService: the instance was requested while it was being created"));
  EXPECT_EQ(SelfReadingService::Instance(), created);
}

// --- per-level singletons ------------------------------------------------------------------------

TEST_F(SingletonTest, PerLevelInstanceFollowsTheLoadedLevel) {
  // The answer changes with the level, unlike that of a global: first LevelA's manager, then
  // LevelB's, then null in Empty.
  Scene& levelA = Load("LevelA");
  TestManager* first = TestManager::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(&first->gameObject().scene(), &levelA);

  Scene& levelB = Load("LevelB");
  TestManager* second = TestManager::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(&second->gameObject().scene(), &levelB);
  EXPECT_EQ(second->gameObject().name(), "Manager B");

  // Unloading the earlier levels destroyed their managers, which marked the class as shutting
  // down. With no manager in this scene either, the request warns and returns null instead of
  // creating one.
  Load("Empty");
  EXPECT_EQ(TestManager::Instance(), nullptr);
  // One warning is expected because the reads in LevelA and LevelB each found a component,
  // although LevelA's manager had already been destroyed by the second read.
  EXPECT_EQ(log_.Count(LogLevel::Warning, DestroyedWarningFor("TestManager")), 1u);
  EXPECT_EQ(CountOf<TestManager>(), 0u);  // nothing was created
}

TEST_F(SingletonTest, PerLevelSingletonIsCreatedOnlyUntilTheClassSawADestruction) {
  Scene& empty = Load("Empty");
  // No TestManager has been destroyed yet in this run, so a missing one is created, in the active
  // scene and not in the persistent one.
  Ref<TestManager> created = TestManager::Instance();
  ASSERT_TRUE(created);
  EXPECT_EQ(&created->gameObject().scene(), &empty);
  EXPECT_EQ(created->gameObject().name(), "TestManager");
  EXPECT_TRUE(created->IsInitialized());

  // Loading the scene again destroys the created manager along with the old copy of the scene.
  // That destruction blocks further creation, but not finding.
  Load("Empty");
  EXPECT_FALSE(created);
  EXPECT_TRUE(TestManager::IsShuttingDown());
  EXPECT_EQ(TestManager::Instance(), nullptr);

  Load("LevelA");
  ASSERT_NE(TestManager::Instance(), nullptr);  // one the level provides is still found
  EXPECT_EQ(TestManager::Instance()->gameObject().name(), "Manager A");
}

TEST_F(SingletonTest, PerLevelInstanceReadFromItsOwnCreationHandlerIsThatComponent) {
  // Differs from the global kind, where the same nested read gives null and an error: here it
  // already returns the component that is being created.
  SelfReadingManager* created = SelfReadingManager::Instance();
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->seenInAwake, created);
}

// --- quitting ------------------------------------------------------------------------------------

TEST_F(SingletonTest, QuittingMarksClassesWithAComponentAsShuttingDown) {
  // The additive load keeps both scenes open, so a service and a manager are alive when the world
  // quits. The mark comes from a component's destruction, so the class without a component stays
  // unmarked.
  Load("Boot");
  Load("LevelA", LoadSceneMode::Additive);
  world().Quit();

  EXPECT_TRUE(TestService::IsShuttingDown());
  EXPECT_TRUE(TestManager::IsShuttingDown());
  EXPECT_FALSE(UnusedManager::IsShuttingDown());
}

// Asks for singletons from its destroy handler, as teardown code does.
struct TeardownAnswers {
  // Shows that the handler ran. Without it, a false gotAny could simply mean that nobody asked.
  bool asked = false;
  bool gotAny = false;
};
// The answers live outside the component, because the probe is destroyed by the time the test
// reads them.
class TeardownProbe : public lb::Component {
 public:
  explicit TeardownProbe(TeardownAnswers& answers) : answers_(answers) {}
  void OnDestroy() override {
    answers_.asked = true;
    // The second class is asked only if the first gave null, so a false result means that both a
    // global and a per-scene request came back empty.
    answers_.gotAny = TestService::Instance() != nullptr || UnusedManager::Instance() != nullptr;
  }

 private:
  TeardownAnswers& answers_;  // the test's local; the probe is gone before it
};

TEST_F(SingletonTest, RequestsWhileQuittingCreateNothing) {
  TeardownAnswers answers;
  // Neither singleton has been placed or requested before, so a non-null answer could only be an
  // object made during the quit.
  world().CreateGameObject("Probe").AddComponent<TeardownProbe>(answers);
  world().Quit();

  EXPECT_TRUE(answers.asked);
  EXPECT_FALSE(answers.gotAny);
}

// --- data-asset singletons -----------------------------------------------------------------------

TEST_F(SingletonTest, ResourcesAssetIsTheFirstStoredOneUnderItsLookupPath) {
  // More than one stored asset qualifies, and the value field tells which was chosen. The second
  // read must return the same object, not another copy.
  TestSettings* settings = TestSettings::Instance();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->value, 1);            // Settings/A before Settings/B
  EXPECT_FALSE(settings->IsInitialized());  // as stored
  EXPECT_EQ(TestSettings::Instance(), settings);

  ASSERT_NE(FolderSettings::Instance(), nullptr);
  EXPECT_EQ(FolderSettings::Instance()->value, 3);  // Other/X lies outside its path
}

TEST_F(SingletonTest, ResourcesAssetWithoutAStoredOneIsMadeInMemoryAndInitialized) {
  // An empty resource path marks an asset that did not come from storage. It is also initialized,
  // whereas the stored asset in the test above is not.
  UnstoredSettings* made = UnstoredSettings::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsInitialized());
  EXPECT_TRUE(made->resourcePath().empty());
  EXPECT_EQ(UnstoredSettings::Instance(), made);
}

TEST_F(SingletonTest, LoadedAssetIsTheFirstOneLoaded) {
  // Loaded against name order on purpose: the value 2 shows that load order decides here, not the
  // path order that applies to stored assets.
  ASSERT_NE(lb::Resources::Current().Load<TestCatalog>("Catalogs/Second"), nullptr);
  ASSERT_NE(lb::Resources::Current().Load<TestCatalog>("Catalogs/First"), nullptr);

  TestCatalog* catalog = TestCatalog::Instance();
  ASSERT_NE(catalog, nullptr);
  EXPECT_EQ(catalog->value, 2);
  EXPECT_FALSE(catalog->IsInitialized());
}

TEST_F(SingletonTest, LoadedAssetWithNoneLoadedIsMadeInMemoryOnceAndLeftUninitialized) {
  // Nothing is loaded yet, so this read makes the asset and settles the answer. Loading
  // Catalogs/First afterwards does not replace it.
  TestCatalog* made = TestCatalog::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->IsInitialized());
  EXPECT_TRUE(made->resourcePath().empty());

  lb::Resources::Current().Load<TestCatalog>("Catalogs/First");
  EXPECT_EQ(TestCatalog::Instance(), made);  // computed once
  EXPECT_NE(LumBootSceneLoader::Instance(), nullptr);
}

}  // namespace

}  // namespace lb::game
