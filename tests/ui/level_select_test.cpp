/*
 * Checks the level list: numbered panels, locking, the delayed scroll to the unlocked level and
 * the two ways to open a level. The fixture loads a canvas with the view, a snapping list and an
 * open button, and each test then calls Initialize with the highest unlocked index and the panel
 * count. Opened indices are collected in opened_, so a test can tell which clicks reached the
 * handler and how often. Indices start at 0, the labels at 1.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollSnap.h"
#include "ui/LumLevelsView.h"
#include "views_fixture.h"

namespace lb::testing {
namespace {

// The view refers to its list and button by path, so renaming an object here means changing those
// paths and the one in OpenButton.
constexpr const char* kLevelSelect = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Levels", "components": [{"type": "LumLevelsView",
        "levelViewTemplate": {"template": "UI/LevelPanel"},
        "scrollList": {"ref": "Canvas/Levels/List"}, "btnOpenLevel": {"ref": "Canvas/Levels/Open"}}],
     "children": [
       {"name": "List", "components": [{"type": "RectTransform", "sizeDelta": [400, 300]}, {"type": "ScrollSnap"}]},
       {"name": "Open", "components": [{"type": "Button"}]}]}]}]})";

class LevelSelectTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    // Set before loading, because the scene names a panel template that comes from this folder.
    lb::Resources::Current().SetContentRoot("tests/ui/fixtures");
    lb::GameObject& root = Load(kLevelSelect);
    levels_ = root.GetComponentInChildren<game::LumLevelsView>();
    list_ = root.GetComponentInChildren<lb::ScrollSnap>();
    // A fatal failure here keeps the test body from running with null pointers.
    ASSERT_NE(levels_, nullptr);
    ASSERT_NE(list_, nullptr);
  }

  void Initialize(std::int32_t unlockedMax, std::int32_t count) {
    // Records every index passed to the handler, in call order and with duplicates kept.
    levels_->Initialize(unlockedMax, count, [this](std::int32_t index) { opened_.push_back(index); });
  }
  std::vector<std::string> Labels() const {
    std::vector<std::string> labels;
    for (const auto& level : levels_->Levels()) labels.push_back(level->txtValue->text);
    return labels;
  }
  std::vector<bool> Unlocked() const {
    std::vector<bool> unlocked;
    for (const auto& level : levels_->Levels()) unlocked.push_back(level->btn->interactable);
    return unlocked;
  }
  lb::Button& OpenButton() { return *Find("Canvas/Levels/Open").GetComponent<lb::Button>(); }

  game::LumLevelsView* levels_ = nullptr;
  lb::ScrollSnap* list_ = nullptr;
  std::vector<std::int32_t> opened_;
};

TEST_F(LevelSelectTest, BuildsNumberedPanelsLockedAboveTheUnlockedLevel) {
  Initialize(2, 5);
  EXPECT_EQ(levels_->LevelCount(), 5);
  EXPECT_EQ(levels_->UnlockedMaxLevelIndex(), 2);
  EXPECT_EQ(list_->panelCount(), 5);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  // The unlocked index is inclusive: with 2, the panels at 0, 1 and 2 can be clicked, and 3 and 4
  // are locked.
  EXPECT_EQ(Unlocked(), (std::vector<bool>{true, true, true, false, false}));
  for (std::int32_t i = 0; i < 5; ++i) EXPECT_EQ(levels_->Levels()[static_cast<std::size_t>(i)]->Value(), i);
}

TEST_F(LevelSelectTest, CentresOnTheUnlockedLevelAfterHalfASecond) {
  Initialize(2, 5);
  StepSeconds(0.45);
  // The target is still the first panel at 0.45 s and has changed by 0.55 s. Two more seconds let
  // the scroll itself finish.
  EXPECT_EQ(list_->targetIndex(), 0);
  StepSeconds(0.1);
  EXPECT_EQ(list_->targetIndex(), 2);
  StepSeconds(2);
  EXPECT_EQ(list_->centeredIndex(), 2);
  EXPECT_FALSE(list_->isAnimating());
}

TEST_F(LevelSelectTest, PanelButtonsOpenTheirLevelUnlessLocked) {
  Initialize(2, 5);
  EXPECT_TRUE(levels_->Levels()[1]->btn->Click());
  // A locked panel's button refuses the click, so the handler is not called and opened_ holds only
  // the 1.
  EXPECT_FALSE(levels_->Levels()[4]->btn->Click()) << "locked";
  EXPECT_EQ(opened_, std::vector<std::int32_t>{1});
}

TEST_F(LevelSelectTest, OpenRunsThePanelsListenersEvenWhenLocked) {
  Initialize(2, 5);
  // Open goes straight to the listeners without asking whether the button is interactable.
  levels_->Levels()[4]->Open();
  EXPECT_EQ(opened_, std::vector<std::int32_t>{4});
}

TEST_F(LevelSelectTest, OpenButtonOpensTheCentredLevelLockedOrNot) {
  Initialize(2, 5);
  // Without this wait the pending centring would later send the list back to panel 2.
  StepSeconds(0.6);  // past the delayed centring
  list_->ScrollToIndex(4);
  StepSeconds(3);
  ASSERT_EQ(list_->centeredIndex(), 4);
  ASSERT_TRUE(OpenButton().Click());
  EXPECT_EQ(opened_, std::vector<std::int32_t>{4});
}

TEST_F(LevelSelectTest, UnlockedIndexBeyondTheListLocksNothing) {
  Initialize(9, 3);
  EXPECT_EQ(Unlocked(), (std::vector<bool>{true, true, true}));
  StepSeconds(3);
  // Index 9 does not exist among 3 panels, so the list settles on the last one.
  EXPECT_EQ(list_->centeredIndex(), 2);
}

TEST_F(LevelSelectTest, WithoutAHandlerClicksDoNothing) {
  levels_->Initialize(0, 2, nullptr);
  // True means that the button accepted the click, not that a level was opened.
  EXPECT_TRUE(levels_->Levels()[0]->btn->Click());
  EXPECT_TRUE(OpenButton().Click());
  EXPECT_EQ(opened_, std::vector<std::int32_t>{});
}

TEST_F(LevelSelectTest, SecondInitializeAppendsPanelsAndAnotherOpenListener) {
  Initialize(0, 2);
  Initialize(0, 2);
  // The second batch is numbered from 1 again instead of continuing at 3.
  EXPECT_EQ(Labels(), (std::vector<std::string>{"1", "2", "1", "2"}));
  ASSERT_TRUE(OpenButton().Click());
  // One click runs both listeners, and each reports the centred panel, still 0 as no time has
  // passed.
  EXPECT_EQ(opened_, (std::vector<std::int32_t>{0, 0}));
}

}  // namespace
}  // namespace lb::testing
