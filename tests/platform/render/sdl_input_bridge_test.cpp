/*
 * Feeds hand-built SDL events to the bridge and checks both of its outputs: the scripted input
 * that the game would read, and the host requests returned for each event. Static helpers build
 * the events, Send passes one through the bridge, and Sample or the pointer getters read back what
 * reached the input. Bridge and input last for a whole test, so a press or a pause carries over
 * from one Send to the next.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/input/InputSource.h"
#include "platform/input/Screen.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/render/SdlInputBridge.h"

namespace {

using lb::HostRequests;
using lb::KeyCode;
using lb::Vec2;

// A phone-shaped screen of 720 x 1280 pixels drawn at two pixels per window point.
class SdlInputBridgeTest : public lb::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    lb::Screen::SetSize(720, 1280);
    bridge.set_pixelsPerPoint({2, 2});
  }

  // The requests start out fresh for each event, so a test sees what this event alone asked for,
  // while input state builds up in the member.
  HostRequests Send(const SDL_Event& event) {
    HostRequests requests;
    bridge.Handle(event, &input, requests);
    return requests;
  }
  static SDL_Event MouseButton(bool down, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event Key(bool down, SDL_Scancode scancode, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = scancode;
    e.key.repeat = repeat ? 1 : 0;
    return e;
  }
  lb::InputSample Sample() {
    lb::InputSample sample;
    input.Sample(sample);
    return sample;
  }

  lb::SdlInputBridge bridge;
  lb::ScriptedInputSource input;
};

// Window y runs down and pointer y runs up. The press at (100, 50) points is (200, 100) pixels
// from the top left, and 1280 - 100 gives y = 1180.
TEST_F(SdlInputBridgeTest, MouseIsThePointerInScreenPixelsFromTheBottomLeft) {
  Send(MouseButton(true, 100, 50));
  EXPECT_TRUE(input.pointerHeld());
  EXPECT_EQ(input.pointerPosition(), (Vec2{200, 1180}));
  Send(MouseButton(false, 110, 60));
  EXPECT_FALSE(input.pointerHeld());
  EXPECT_EQ(input.pointerPosition(), (Vec2{220, 1160}));
}

// SDL can send a mouse event for a touch as well, marked with SDL_TOUCH_MOUSEID; taking both would
// count one touch twice. Finger positions are fractions of the window, so (0.5, 0.25) becomes x =
// 360 and y = 1280 - 320 = 960.
TEST_F(SdlInputBridgeTest, MouseEventsMadeUpForTouchesAreLeftOut) {
  Send(MouseButton(true, 100, 50, SDL_TOUCH_MOUSEID));
  EXPECT_FALSE(input.pointerHeld());
  Send(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
  const lb::InputSample sample = Sample();
  ASSERT_EQ(sample.fingerCount, 1);
  EXPECT_EQ(sample.fingers[0].fingerId, 7);
  EXPECT_EQ(sample.fingers[0].position, (Vec2{360, 960}));
}

TEST_F(SdlInputBridgeTest, SteeringKeysReachTheGameAndHostKeysBecomeRequests) {
  for (SDL_Scancode key : {SDL_SCANCODE_UP, SDL_SCANCODE_LEFT, SDL_SCANCODE_W, SDL_SCANCODE_D}) Send(Key(true, key));
  const lb::InputSample sample = Sample();
  for (KeyCode key : {KeyCode::UpArrow, KeyCode::LeftArrow, KeyCode::W, KeyCode::D})
    EXPECT_TRUE(sample.keysHeld[static_cast<std::size_t>(key)]);

  EXPECT_TRUE(Send(Key(true, SDL_SCANCODE_ESCAPE)).togglePause);
  EXPECT_TRUE(Send(Key(true, SDL_SCANCODE_F1)).toggleDebug);
  EXPECT_TRUE(Send(Key(true, SDL_SCANCODE_F11)).toggleFullscreen);
  EXPECT_TRUE(Send(Key(true, SDL_SCANCODE_F12)).screenshot);
  EXPECT_TRUE(Send(Key(true, SDL_SCANCODE_M)).toggleMute);
  // A repeat must not count as a new press, or holding the key would flip the mute on and off.
  EXPECT_FALSE(Send(Key(true, SDL_SCANCODE_M, true)).toggleMute);
  EXPECT_FALSE(Send(Key(true, SDL_SCANCODE_F12, true)).screenshot);  // held keys repeat
}

TEST_F(SdlInputBridgeTest, APressOnThePauseScreenResumesWithoutReachingTheGame) {
  bridge.set_paused(true);
  EXPECT_TRUE(Send(MouseButton(true, 10, 10)).resume);
  bridge.set_paused(false);
  // The matching release arrives after the pause has ended, yet must be swallowed too, or the game
  // would see a release without a press.
  Send(MouseButton(false, 10, 10));
  const lb::InputSample sample = Sample();
  EXPECT_FALSE(sample.mouseButtons[0].pressed);
  EXPECT_FALSE(sample.mouseButtons[0].released);

  Send(MouseButton(true, 10, 10));  // the next press plays again
  EXPECT_TRUE(input.pointerHeld());
}

TEST_F(SdlInputBridgeTest, LosingFocusLetsGoOfEverything) {
  Send(MouseButton(true, 10, 10));
  Send(Key(true, SDL_SCANCODE_RIGHT));
  Send(Finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f));
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  EXPECT_TRUE(Send(focus).focusLost);
  const lb::InputSample sample = Sample();
  EXPECT_FALSE(sample.mouseButtons[0].held);
  EXPECT_FALSE(sample.keysHeld[static_cast<std::size_t>(KeyCode::RightArrow)]);
  // The lifted finger is still in the sample, flagged as ended, so the game can see the touch
  // finish.
  ASSERT_EQ(sample.fingerCount, 1);
  EXPECT_TRUE(sample.fingers[0].ended);
}

TEST_F(SdlInputBridgeTest, WindowCloseAsksToQuit) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_TRUE(Send(quit).quit);
}

}  // namespace
