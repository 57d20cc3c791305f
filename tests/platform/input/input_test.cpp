/*
 * Feeds scripted mouse, touch and key events into Input and checks what game code reads back frame
 * by frame. An event given to the source takes effect at the next StepFrames, so the tests script
 * first, step, and then read. Down and up are true for a single frame, while held lasts from press
 * to release. The primary pointer is read through mouse button 0 whether a mouse or a finger
 * drives it. The last test covers the screen size and the flip from top-left coordinates.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/input/Screen.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace {

using lb::Input;
using lb::KeyCode;
using lb::ScriptedInputSource;
using lb::TouchPhase;
using lb::Vec2;

// The defaulted comparison lets whole vectors of readings be compared in one EXPECT_EQ.
struct PointerReading {
  bool down;
  bool held;
  bool up;
  bool operator==(const PointerReading&) const = default;
};

PointerReading ReadPointer() {
  return {Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0)};
}

// Turns readings into a compact failure message; a press followed by a hold reads "DH- -H- ".
std::string Describe(const std::vector<PointerReading>& readings) {
  std::string out;
  for (const auto& r : readings)
    out += std::string(r.down ? "D" : "-") + (r.held ? "H" : "-") + (r.up ? "U" : "-") + " ";
  return out;
}

// How a case presses and lets go of the primary pointer: with the mouse or with a finger.
struct PointerDevice {
  const char* name;
  std::function<void(ScriptedInputSource&, Vec2)> press;
  std::function<void(ScriptedInputSource&)> release;
  friend std::ostream& operator<<(std::ostream& out, const PointerDevice& c) { return out << c.name; }
};

class PrimaryPointer : public lb::testing::EngineTest, public ::testing::WithParamInterface<PointerDevice> {};

TEST_P(PrimaryPointer, GoesDownHoldsAndComesUpAcrossFrames) {
  auto& source = Input::InstallSource<ScriptedInputSource>();
  std::vector<PointerReading> readings;
  // Stepping comes before reading, because scripted events reach Input only when a frame runs.
  auto frame = [&] {
    StepFrames(1);
    readings.push_back(ReadPointer());
  };
  GetParam().press(source, {100, 200});
  frame();
  frame();
  GetParam().release(source);
  frame();
  frame();
  // Down and up between two frames still show, in the same frame.
  GetParam().press(source, {100, 200});
  GetParam().release(source);
  frame();
  frame();

  // The six readings are press, hold, release, idle, a press and release within one frame, and
  // idle again. In the fifth, down and up are both true but held is false, since the pointer is no
  // longer pressed when the frame is read.
  const std::vector<PointerReading> expected{{true, true, false},   {false, true, false}, {false, false, true},
                                             {false, false, false}, {true, false, true},  {false, false, false}};
  EXPECT_EQ(readings, expected) << Describe(readings);
}

// The finger has id 3, so the primary pointer must not depend on the finger being numbered 0.
INSTANTIATE_TEST_SUITE_P(
    Input, PrimaryPointer,
    ::testing::Values(PointerDevice{"Mouse", [](ScriptedInputSource& s, Vec2 p) { s.PressPointer(p); },
                                    [](ScriptedInputSource& s) { s.ReleasePointer(); }},
                      PointerDevice{"Finger", [](ScriptedInputSource& s, Vec2 p) { s.TouchDown(3, p); },
                                    [](ScriptedInputSource& s) { s.TouchUp(3); }}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Reads the pointer in two handlers of the same frame.
class PointerWatcher : public lb::Component {
 public:
  std::vector<std::string> seen;
  void Update() override { seen.push_back(std::string("Update:") + (Input::GetMouseButtonDown(0) ? "down" : "-")); }
  void LateUpdate() override {
    seen.push_back(std::string("LateUpdate:") + (Input::GetMouseButtonDown(0) ? "down" : "-"));
  }
};

class InputTest : public lb::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    source = &Input::InstallSource<ScriptedInputSource>();
  }
  ScriptedInputSource* source = nullptr;
};

TEST_F(InputTest, DownThisFrameHoldsForTheWholeFrame) {
  auto& watcher = world().CreateGameObject("watcher").AddComponent<PointerWatcher>();
  source->PressPointer({1, 1});
  StepFrames(2);
  // Both handlers of the first frame see the press, so reading it in Update does not use it up for
  // LateUpdate; in the second frame neither sees it.
  EXPECT_EQ(watcher.seen, (std::vector<std::string>{"Update:down", "LateUpdate:down", "Update:-", "LateUpdate:-"}));
}

TEST_F(InputTest, PointerPositionFollowsTheMouseOrTheFirstFinger) {
  source->PressPointer({10, 20});
  StepFrames(1);
  EXPECT_EQ(Input::mousePosition(), (Vec2{10, 20}));
  source->MovePointer({14, 23});
  StepFrames(1);
  // The delta is the new position minus last frame's: 14 - 10 and 23 - 20.
  EXPECT_EQ(Input::mousePositionDelta(), (Vec2{4, 3}));

  // Finger 1 goes down ahead of finger 2 while the mouse is still pressed; the pointer then takes
  // finger 1's position, not the mouse's or the later finger's.
  source->TouchDown(1, {300, 400});
  source->TouchDown(2, {500, 600});
  StepFrames(1);
  EXPECT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::mousePosition(), (Vec2{300, 400}));
  EXPECT_EQ(Input::mousePositionDelta(), Vec2::zero);  // a finger going down is no movement
}

TEST_F(InputTest, TouchPhasesAndDeltasAcrossFrames) {
  struct Expected {
    TouchPhase phase;
    Vec2 position;
    Vec2 delta;
    float deltaTime;
  };
  // One step runs before each frame, and its result stands at the same index in the expected list.
  // The empty third step leaves the finger resting.
  std::vector<std::function<void()>> steps{
      [&] {
        source->TouchDown(7, {10, 10});
      },
      [&] {
        source->TouchMove(7, {15, 12});
      },
      [] {},
      [&] { source->TouchUp(7); },
  };
  // Moving from {10, 10} to {15, 12} gives the delta {5, 2}, and the resting frame brings it back
  // to zero. A new touch has no earlier frame to measure from, so its deltaTime is 0; later ones
  // carry the 1/60 s frame.
  const std::vector<Expected> expected{{TouchPhase::Began, {10, 10}, {0, 0}, 0},
                                       {TouchPhase::Moved, {15, 12}, {5, 2}, 1.0f / 60},
                                       {TouchPhase::Stationary, {15, 12}, {0, 0}, 1.0f / 60},
                                       {TouchPhase::Ended, {15, 12}, {0, 0}, 1.0f / 60}};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    steps[i]();
    StepFrames(1);
    // An assertion rather than an expectation, because the checks below mean nothing without a
    // touch to read.
    ASSERT_EQ(Input::touchCount(), 1);
    const lb::Touch touch = Input::GetTouch(0);
    EXPECT_EQ(touch.fingerId, 7);
    EXPECT_EQ(touch.phase, expected[i].phase);
    EXPECT_EQ(touch.position, expected[i].position);
    EXPECT_EQ(touch.deltaPosition, expected[i].delta);
    EXPECT_NEAR(touch.deltaTime, expected[i].deltaTime, 1e-6f);
  }
  // A lifted finger is still listed for the frame in which it ends and disappears one frame later.
  StepFrames(1);
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, KeysGoDownHoldAndComeUp) {
  source->SetKey(KeyCode::Space, true);
  StepFrames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  StepFrames(1);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  source->SetKey(KeyCode::Space, false);
  StepFrames(1);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));

  // A tap goes down and up within one frame, so both edges show while the key never reads as held.
  source->TapKey(KeyCode::F12);
  StepFrames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::F12));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::F12));
  EXPECT_FALSE(Input::GetKey(KeyCode::F12));
}

TEST_F(InputTest, ReleaseAllLetsGoOfEverything) {
  source->PressPointer({5, 5});
  source->SetKey(KeyCode::W, true);
  source->TouchDown(1, {1, 1});
  StepFrames(1);
  // Releasing everything acts like ordinary releases: the next frame shows the up edges and an
  // ended touch, and only the one after that is empty.
  source->ReleaseAll();
  StepFrames(1);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  StepFrames(1);
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, BadTouchIndexIsAnErrorNotACrash) {
  lb::LogCapture log;
  StepFrames(1);
  // An index out of range logs an error and yields a touch in the Ended phase, which callers can
  // handle like a finger that has left.
  const lb::Touch touch = Input::GetTouch(3);
  EXPECT_EQ(touch.phase, TouchPhase::Ended);
  EXPECT_TRUE(log.Contains(lb::LogLevel::Error, "index 3 is outside the 0 touches"));
  EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST_F(InputTest, WithoutASourceNothingIsPressed) {
  // Takes away the source that SetUp installed; frames must still run and read as no input.
  Input::SetSource(nullptr);
  StepFrames(1);
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ScreenSizeIsSetByTheHost) {
  EXPECT_EQ(lb::Screen::width(), 720);
  EXPECT_EQ(lb::Screen::height(), 1280);
  lb::Screen::SetSize(1920, 0);
  EXPECT_EQ(lb::Screen::width(), 1920);
  // A height of 0 is raised to 1, so the screen never has an empty side here.
  EXPECT_EQ(lb::Screen::height(), 1);
  lb::Screen::SetSize(800, 600);
  // The y axis is flipped: 0 from the top on a screen 600 high becomes 600 from the bottom.
  EXPECT_EQ(lb::Screen::FromTopLeft(10, 0), (Vec2{10, 600}));
}

}  // namespace
