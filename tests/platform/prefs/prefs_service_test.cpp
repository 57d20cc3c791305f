#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/prefs/PrefsService.h"
#include "platform/prefs/TempDataFolder.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "support/engine_fixture.h"

namespace lb {
namespace {

using testing::TempDataFolder;

class PrefsServiceTest : public testing::EngineTest {
 protected:
  // The value as a new run of the program would read it from disk.
  std::int32_t StoredInt(std::string_view key) const {
    PrefsStore store(temp.folder());
    store.Load();
    return store.GetInt(key, -1);
  }
  bool FileExists() const { return std::filesystem::exists(temp.prefsFile()); }

  TempDataFolder temp;
};

// Changes a preference in its own quit handler, after the store heard the quit.
class SetsPrefOnQuit final : public Component {
 public:
  void OnApplicationQuit() override { Prefs().SetInt("setAtQuit", 42); }
};

TEST_F(PrefsServiceTest, LoadsWhatAnEarlierRunSaved) {
  Prefs().SetInt("a", 5);
  ASSERT_TRUE(Prefs().Save());
  World::Reset();
  EXPECT_EQ(Prefs().GetInt("a"), 5);
}

TEST_F(PrefsServiceTest, ChangesAreWrittenAfterTheIntervalNotEveryFrame) {
  Prefs().SetInt("a", 1);
  StepFrames(60);  // one second
  EXPECT_FALSE(FileExists());
  StepFrames(150);  // three and a half seconds in all
  EXPECT_EQ(StoredInt("a"), 1);

  // A change every frame is still written only once per interval.
  std::filesystem::remove(temp.prefsFile());
  for (int frame = 0; frame < 60; ++frame) {
    Prefs().SetInt("a", 100 + frame);
    StepFrames(1);
  }
  EXPECT_FALSE(FileExists());
  for (int frame = 0; frame < 150; ++frame) {
    Prefs().SetInt("a", 200 + frame);
    StepFrames(1);
  }
  EXPECT_TRUE(FileExists());

  // Once the last change is written, nothing more is written at all.
  StepFrames(240);
  std::filesystem::remove(temp.prefsFile());
  StepFrames(600);
  EXPECT_FALSE(FileExists());
}

TEST_F(PrefsServiceTest, QuitWritesChangesMadeByEveryQuitHandler) {
  Prefs().SetInt("before", 1);
  world().CreateGameObject("Quitter").AddComponent<SetsPrefOnQuit>();
  StepFrames(1);
  world().Quit();
  EXPECT_EQ(StoredInt("before"), 1);
  EXPECT_EQ(StoredInt("setAtQuit"), 42);
}

TEST_F(PrefsServiceTest, QuitStillWritesWhenTheListenerObjectWasDestroyed) {
  Prefs().SetInt("a", 3);
  GameObject* listener = world().FindGameObject("PrefsQuitListener");
  ASSERT_NE(listener, nullptr);
  Destroy(*listener);
  StepFrames(2);
  world().Quit();
  EXPECT_EQ(StoredInt("a"), 3);
}

TEST_F(PrefsServiceTest, FocusLossWritesUnsavedChanges) {
  Prefs().SetInt("a", 7);
  Prefs().OnFocusLost();
  EXPECT_EQ(StoredInt("a"), 7);
  // Nothing new: nothing written.
  std::filesystem::remove(temp.prefsFile());
  Prefs().OnFocusLost();
  EXPECT_FALSE(FileExists());
}

TEST_F(PrefsServiceTest, AWorldDroppedWithoutQuitLosesOnlyUnsavedChanges) {
  Prefs().SetInt("a", 1);
  ASSERT_TRUE(Prefs().Save());
  Prefs().SetInt("a", 2);
  World::Reset();
  EXPECT_EQ(Prefs().GetInt("a"), 1);
}

TEST_F(PrefsServiceTest, WithoutADataFolderNothingIsWritten) {
  DataFolder::Reset();
  World::Reset();
  Prefs().SetInt("a", 1);
  StepFrames(300);
  world().Quit();
  EXPECT_FALSE(std::filesystem::exists(temp.folder()));
}

}  // namespace
}  // namespace lb
