/*
 * Drives a horizontal ScrollSnap list with a scripted pointer and checks where its panels come to
 * rest. The fixture places a 600 wide list on the canvas and fills it with 200 wide button panels
 * that record their index when clicked. Tests drag, tap or call ScrollToIndex, step enough frames
 * for the glide to end, then compare the centred index, the scroll position and the panel's place
 * on the screen. The scroll position is in pixels, so panel i is centred at i times the pitch.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollSnap.h"
#include "platform/ui/UiLayout.h"
#include "ui_fixture.h"

namespace {

using lb::GameObject;
using lb::ScrollSnap;
using lb::Vec2;

constexpr float kPitch = 220;    // 200 wide panels, 20 apart
// The list starts at x 60 and is 600 wide, so its centre is 60 + 300 = 360. In the same way
// kOnPanel has y 500 + 150 = 650, the middle of the list, where panel 0 rests.
constexpr float kCentreX = 360;  // of the list on the screen
constexpr Vec2 kOnPanel{360, 650};

class ScrollSnapTest : public lb::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The list needs the canvas that the base set-up creates, so that call has to come first.
    list = &AddRect("list", {60, 500, 600, 300}).AddComponent<ScrollSnap>();
    list->spacing = 20;
  }

  // The listener keeps its own copy of the index but reaches clicks through the fixture, so a
  // click on panel i appends i.
  GameObject& MakePanel(int index) {
    GameObject& panel = world().CreateGameObject("panel" + std::to_string(index));
    panel.AddComponent<lb::RectTransform>().sizeDelta = {200, 200};
    panel.AddComponent<lb::Image>();
    panel.AddComponent<lb::Button>().onClick().AddListener([this, index] { clicks.push_back(index); });
    return panel;
  }
  // The list calls the function to obtain the panel; i is captured by value so that each panel
  // gets its own number.
  void AddPanels(int count) {
    for (int i = 0; i < count; ++i) list->AddPanel([this, i]() -> GameObject& { return MakePanel(i); });
  }
  // The 90 frames are meant to outlast the longest glide in these tests; a slower snap would need
  // more.
  void Settle() { StepFrames(90); }
  float PanelCentreX(int index) const {
    return lb::ScreenRectOf(*list->panels()[static_cast<std::size_t>(index)]).center().x;
  }

  ScrollSnap* list = nullptr;
  std::vector<int> clicks;
};

TEST_F(ScrollSnapTest, PanelsLineUpInTheOrderAdded) {
  AddPanels(3);
  ASSERT_EQ(list->panelCount(), 3);
  EXPECT_EQ(list->panels().back()->name(), "panel2");
  EXPECT_FLOAT_EQ(list->pitch(), kPitch);
  EXPECT_EQ(list->centeredIndex(), 0);
  // Panel 0 starts centred, so the centres are expected at 360, 580 and 800.
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(PanelCentreX(i), kCentreX + static_cast<float>(i) * kPitch);
}

struct SnapCase {
  const char* name;
  float dragX;  // pixels; left moves later panels in
  int expected;
  friend std::ostream& operator<<(std::ostream& out, const SnapCase& c) { return out << c.name; }
};

class ScrollSnapDrag : public ScrollSnapTest, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(ScrollSnapDrag, SnapsToTheNearestPanelOnRelease) {
  AddPanels(5);
  Press(kOnPanel);
  DragBy({GetParam().dragX, 0});
  // DragBy leaves the pointer down, so the list still counts as dragged until Release.
  EXPECT_TRUE(list->isDragging());
  Release();
  Settle();
  EXPECT_EQ(list->centeredIndex(), GetParam().expected);
  EXPECT_FALSE(list->isAnimating());
  EXPECT_FLOAT_EQ(list->scrollPosition(), static_cast<float>(GetParam().expected) * kPitch);
  EXPECT_FLOAT_EQ(PanelCentreX(GetParam().expected), kCentreX);
  EXPECT_TRUE(clicks.empty());  // a drag is no click on the panel it started on
}

// Dividing the drag by the pitch of 220 gives the panel: 100 is 0.45 and falls back to 0, 120 is
// 0.55 and goes on to 1, 500 is 2.27 and lands on 2. The 2000 drag would reach about 9 and is held
// at the last index, 4.
INSTANTIATE_TEST_SUITE_P(Ui, ScrollSnapDrag,
                         ::testing::Values(SnapCase{"LessThanHalfWayGoesBack", -100, 0},
                                           SnapCase{"MoreThanHalfWayGoesOn", -120, 1},
                                           SnapCase{"SeveralPanels", -500, 2},
                                           SnapCase{"PastTheFirstStaysAtTheFirst", 300, 0},
                                           SnapCase{"PastTheLastStopsAtTheLast", -2000, 4}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(ScrollSnapTest, ScrollToIndexGlidesOverFramesAndArrives) {
  AddPanels(5);
  list->ScrollToIndex(3);
  Frame();
  EXPECT_TRUE(list->isAnimating());
  // After a single frame the position must lie strictly between 0 and 660, which rules out a jump
  // straight to the target.
  EXPECT_GT(list->scrollPosition(), 0);
  EXPECT_LT(list->scrollPosition(), 3 * kPitch);
  Settle();
  EXPECT_FALSE(list->isAnimating());
  EXPECT_EQ(list->centeredIndex(), 3);
  EXPECT_FLOAT_EQ(PanelCentreX(3), kCentreX);
}

TEST_F(ScrollSnapTest, IndicesOutsideTheListGoToTheNearestEnd) {
  AddPanels(5);
  list->ScrollToIndex(10);
  // The index is clamped when it is requested, before any movement, so 10 already reads as 4 here.
  EXPECT_EQ(list->targetIndex(), 4);
  Settle();
  EXPECT_EQ(list->centeredIndex(), 4);
  list->ScrollToIndex(-2);
  Settle();
  EXPECT_EQ(list->centeredIndex(), 0);
}

TEST_F(ScrollSnapTest, EmptyListHasNoCentredPanel) {
  // With no panels the index is -1, and a scroll request must not start a glide that has nowhere
  // to end.
  EXPECT_EQ(list->centeredIndex(), -1);
  list->ScrollToIndex(2);
  Settle();
  EXPECT_EQ(list->centeredIndex(), -1);
  EXPECT_FALSE(list->isAnimating());
}

TEST_F(ScrollSnapTest, TappingAPanelClicksItAndTheListCutsWhatLiesOutside) {
  AddPanels(3);
  // Panel 1 is centred at 580 and covers x 480 to 680, while the list ends at 660. Both taps hit
  // the panel's own rectangle, but 670 lies beyond the list's edge and must not click.
  Tap({500, 650});  // panel 1, partly in view
  Tap({670, 650});  // panel 1 too, but outside the list
  EXPECT_EQ(clicks, std::vector<int>{1});
}

TEST_F(ScrollSnapTest, DestroyedPanelsLeaveTheList) {
  AddPanels(3);
  lb::Destroy(*list->panels()[1]);
  // The panel's removal takes effect over the following frames; afterwards panel2 moves up to
  // index 1 and closes the gap, at 580.
  StepFrames(2);
  ASSERT_EQ(list->panelCount(), 2);
  EXPECT_EQ(list->panels()[1]->name(), "panel2");
  EXPECT_FLOAT_EQ(PanelCentreX(1), kCentreX + kPitch);
}

}  // namespace
