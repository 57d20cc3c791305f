/*
 * Checks how a full-screen joystick turns a drag into two axes, when it shows itself and what else
 * can steer it or hold it back. Press puts its centre under the pointer, DragBy moves the handle,
 * and the axes are the offset divided by the radius, cut to length 1. Release or deactivation
 * returns them to zero, unless keys steer it. The fixture's input object also takes touches, keys
 * and raw pointer moves, which the tests follow with a Frame before they read the result.
 */
#include "platform/scene/GameObject.h"
#include "platform/ui/Joystick.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "ui_fixture.h"

namespace {

using lb::Joystick;
using lb::Vec2;

constexpr Vec2 kStart{360, 400};

class JoystickTest : public lb::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    joystick = &AddFullScreen("joystick").AddComponent<Joystick>();  // radius 128, dead zone 0.1
  }
  Joystick* joystick = nullptr;
};

void ExpectAxes(const Joystick& stick, Vec2 expected) {
  EXPECT_NEAR(stick.Horizontal(), expected.x, 1e-4f);
  EXPECT_NEAR(stick.Vertical(), expected.y, 1e-4f);
  // Direction has to equal the two axes exactly, with the dead zone and the axis option already
  // applied.
  EXPECT_EQ(stick.Direction(), (Vec2{stick.Horizontal(), stick.Vertical()}));
}

struct DragCase {
  const char* name;
  Vec2 drag;  // pixels from where the pointer went down
  Vec2 expected;
  lb::AxisOptions axes = lb::AxisOptions::Both;
  friend std::ostream& operator<<(std::ostream& out, const DragCase& c) { return out << c.name; }
};

class JoystickDrag : public JoystickTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(JoystickDrag, AxesFollowTheDragThenReleaseToZero) {
  joystick->axisOptions = GetParam().axes;
  Press(kStart);
  DragBy(GetParam().drag);
  ExpectAxes(*joystick, GetParam().expected);
  Release();
  ExpectAxes(*joystick, Vec2::zero);
  EXPECT_FALSE(joystick->isHeld());
}

// The expected value is the drag over 128 pixels. A drag of (10, 5) is 11.2 pixels long, under the
// 12.8 of the dead zone, and reads zero, while 16 pixels read 0.125, so the dead zone is not
// subtracted. A drag of (300, 400) is 500 long and is cut to (0.6, 0.8).
INSTANTIATE_TEST_SUITE_P(Ui, JoystickDrag,
                         ::testing::Values(DragCase{"HalfRight", {64, 0}, {0.5f, 0}},
                                           DragCase{"FullDown", {0, -128}, {0, -1}},
                                           DragCase{"BeyondTheRimIsClamped", {256, 0}, {1, 0}},
                                           DragCase{"DiagonalBeyondTheRimKeepsItsDirection", {300, 400}, {0.6f, 0.8f}},
                                           DragCase{"InsideTheDeadZoneReadsZero", {10, 5}, {0, 0}},
                                           DragCase{"JustOutsideTheDeadZone", {-16, 0}, {-0.125f, 0}},
                                           DragCase{"HorizontalOnly", {64, 64}, {0.5f, 0}, lb::AxisOptions::Horizontal},
                                           DragCase{"VerticalOnly", {64, -64}, {0, -0.5f}, lb::AxisOptions::Vertical}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(JoystickTest, AppearsWhereThePointerWentDown) {
  EXPECT_FALSE(joystick->isVisible());
  Press(kStart);
  EXPECT_TRUE(joystick->isVisible());
  EXPECT_EQ(joystick->backgroundCenter(), kStart);
  EXPECT_EQ(joystick->handleCenter(), kStart);
  // Far beyond the radius: the handle stops at 128 pixels and the background does not follow.
  DragBy({400, 0});
  EXPECT_EQ(joystick->backgroundCenter(), kStart);
  EXPECT_EQ(joystick->handleCenter(), (kStart + Vec2{128, 0}));  // held at the rim

  std::vector<lb::UiDrawItem> items;
  ui().BuildDrawList(items);
  ASSERT_EQ(items.size(), 2u);  // background, then handle
  EXPECT_EQ(items[0].kind, lb::UiDrawItem::Kind::Circle);
  EXPECT_EQ(items[0].rect.center(), kStart);
  EXPECT_EQ(items[1].rect.center(), (kStart + Vec2{128, 0}));

  Release();
  EXPECT_FALSE(joystick->isVisible());
  // A second press elsewhere shows that the centre is taken anew and not kept from the first.
  Press({100, 900});
  EXPECT_EQ(joystick->backgroundCenter(), (Vec2{100, 900}));
}

TEST_F(JoystickTest, RadiusScalesWithTheCanvas) {
  // Twice the reference size in both directions, so the radius is 256 pixels and a drag of 128
  // reaches half way.
  lb::Screen::SetSize(1440, 2560);
  Press(kStart);
  DragBy({128, 0});
  ExpectAxes(*joystick, {0.5f, 0});
  EXPECT_FLOAT_EQ(joystick->backgroundScreenRadius(), 256);
}

TEST_F(JoystickTest, FingerDrivesItLikeTheMouse) {
  // The same finger id has to be used for down, move and up.
  input->TouchDown(4, kStart);
  Frame();
  EXPECT_TRUE(joystick->isVisible());
  input->TouchMove(4, kStart + Vec2{0, 64});
  Frame();
  ExpectAxes(*joystick, {0, 0.5f});
  input->TouchUp(4);
  Frame();
  ExpectAxes(*joystick, Vec2::zero);
}

TEST_F(JoystickTest, DoesNotAppearUnderARaycastBlocker) {
  AddRect("panel", {0, 0, 720, 600}).AddComponent<lb::Image>();
  Press({360, 300});
  EXPECT_FALSE(joystick->isVisible());
  // The press began on the panel, so moving on with the pointer held must not start the joystick.
  DragBy({100, 0});
  ExpectAxes(*joystick, Vec2::zero);
  Release();
  Press({360, 900});  // above the panel
  EXPECT_TRUE(joystick->isVisible());
}

TEST_F(JoystickTest, DeactivatingLetsGo) {
  Press(kStart);
  DragBy({128, 0});
  // There is no release here: deactivation itself has to clear the axes and hide the stick.
  joystick->gameObject().SetActive(false);
  ExpectAxes(*joystick, Vec2::zero);
  EXPECT_FALSE(joystick->isVisible());
}

TEST_F(JoystickTest, KeysPushItWhileThePointerDoesNot) {
  input->SetKey(lb::KeyCode::RightArrow, true);
  Frame();
  ExpectAxes(*joystick, {1, 0});
  input->SetKey(lb::KeyCode::W, true);
  Frame();
  // Two keys give a direction of length 1, so each axis is 1 / sqrt(2) and a diagonal is no
  // faster.
  ExpectAxes(*joystick, {0.70710678f, 0.70710678f});
  Press(kStart);
  DragBy({-64, 0});
  ExpectAxes(*joystick, {-0.5f, 0});  // the stick wins while held
  // Both keys are still down, so without this the release would hand the axes back to them.
  joystick->keyboardSteering = false;
  Release();
  ExpectAxes(*joystick, Vec2::zero);
}

TEST_F(JoystickTest, HeldDragAllocatesNothingInSteadyState) {
  auto& button = AddRect("pause", {600, 1180, 100, 80});
  button.AddComponent<lb::Image>();
  button.AddComponent<lb::Button>();
  AddRect("label", {0, 1180, 300, 80}).AddComponent<lb::Text>().text = "<b>Level</b> 3";
  // Kept outside the frame function so that its storage is reused from one frame to the next.
  std::vector<lb::UiDrawItem> items;
  Press(kStart);
  float x = 0;
  auto frame = [&] {
    x += 3;
    input->MovePointer(kStart + Vec2{x, x * 0.5f});
    Frame();
    ui().BuildDrawList(items);
    (void)joystick->Direction();
  };
  // Ten frames let buffers such as items reach their size before the counting starts.
  for (int i = 0; i < 10; ++i) frame();  // warm up
  // Here x goes from 33 to 120. At (117, 58.5) the drag is 130.8 pixels long, so the run covers
  // the free stick and the stick held at the rim.
  EXPECT_NO_ALLOCATIONS(for (int i = 0; i < 30; ++i) frame());
  EXPECT_TRUE(joystick->isHeld());
  EXPECT_GT(joystick->Horizontal(), 0.5f);
}

}  // namespace
