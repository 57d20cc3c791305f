/*
 * Checks when a button clicks, who gets the pointer when UI elements overlap, and how the event
 * behind onClick treats its listeners. The button tests send pointer input through the UI fixture,
 * and each button's listener writes the button's name into the shared clicks list, which the tests
 * then compare. The canvas group cases put a button over a joystick to see which of them reacts.
 * The UiEvent tests need no scene and call Invoke directly.
 */
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Joystick.h"
#include "ui_fixture.h"

namespace {

using lb::Button;
using lb::CanvasGroup;
using lb::Vec2;

class ButtonTest : public lb::testing::UiTest {
 protected:
  // A 200 x 100 button with an image and a label, lower-left corner at (100, 100).
  Button& MakeButton(const char* name = "button", lb::GameObject* parent = nullptr) {
    auto& object = AddRect(name, {100, 100, 200, 100}, parent);
    object.AddComponent<lb::Image>();
    auto& button = object.AddComponent<Button>();
    // The label covers the whole button, so a press inside meets the label first.
    AddFullScreen(std::string(name) + "/label", &object).AddComponent<lb::Text>().text = "Next";
    // Captures the pointer and not the characters, so name has to outlive the button; the tests
    // pass string literals.
    button.onClick().AddListener([this, name] { clicks.push_back(name); });
    return button;
  }
  std::vector<std::string> clicks;
};

TEST_F(ButtonTest, PressAndReleaseInsideClicksOnce) {
  MakeButton();
  Press({150, 150});  // on the label, which passes the press to the button
  // Going down is not yet a click; that waits for the release.
  EXPECT_TRUE(clicks.empty());
  Release();
  Frame();
  EXPECT_EQ(clicks, std::vector<std::string>{"button"});
}

TEST_F(ButtonTest, TapWithinOneFrameClicks) {
  MakeButton();
  // Just inside the upper-right corner, which lies at (300, 200).
  Tap({290, 190});
  EXPECT_EQ(clicks, std::vector<std::string>{"button"});
}

TEST_F(ButtonTest, ReleasingOutsideDoesNotClick) {
  auto& button = MakeButton();
  Press({150, 150});
  EXPECT_TRUE(button.isPressed());
  // The pointer leaves while it is held down, so the release falls outside the button and ends the
  // press without a click.
  MoveTo({500, 500});
  Release();
  EXPECT_TRUE(clicks.empty());
  EXPECT_FALSE(button.isPressed());
}

TEST_F(ButtonTest, PressOutsideDoesNotClick) {
  MakeButton();
  Tap({50, 50});
  EXPECT_TRUE(clicks.empty());
}

TEST_F(ButtonTest, LaterSiblingTakesTheClick) {
  MakeButton("under");
  // Same rectangle and same parent as the first button, so the order of creation alone decides.
  MakeButton("over");
  Tap({150, 150});
  EXPECT_EQ(clicks, std::vector<std::string>{"over"});
}

TEST_F(ButtonTest, ClickFromCodeHonoursInteractableAndActivation) {
  auto& button = MakeButton();
  EXPECT_TRUE(button.Click());
  button.interactable = false;
  EXPECT_FALSE(button.Click());
  // Set back to true so that the next refusal comes from the deactivation alone.
  button.interactable = true;
  button.gameObject().SetActive(false);
  EXPECT_FALSE(button.Click());
  EXPECT_EQ(clicks, std::vector<std::string>{"button"});
}

TEST_F(ButtonTest, InvokingTheListenersIgnoresInteractable) {
  auto& button = MakeButton();
  button.interactable = false;
  // Invoke calls the listeners directly, while Click() asks first whether the button may be
  // clicked.
  button.onClick().Invoke();
  EXPECT_EQ(clicks, std::vector<std::string>{"button"});
}

TEST_F(ButtonTest, DestroyedButtonDoesNotClick) {
  auto& button = MakeButton();
  lb::Destroy(button.gameObject());
  Tap({150, 150});
  EXPECT_TRUE(clicks.empty());
}

// A button over a full-screen joystick, inside a group set as the case says.
struct GroupCase {
  const char* name;
  float alpha;
  bool interactable;
  bool blocksRaycasts;
  bool childIgnoresParent;  // the button's own group ignores the case's group
  bool expectClick;
  bool expectJoystick;
  bool expectDrawn;
  bool expectClickFromCode;
  friend std::ostream& operator<<(std::ostream& out, const GroupCase& c) { return out << c.name; }
};

class CanvasGroupOverJoystick : public ButtonTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(CanvasGroupOverJoystick, DecidesWhoGetsThePointer) {
  const GroupCase& c = GetParam();
  // Made before the view, so it is the earlier sibling and gets the pointer when the group lets it
  // through.
  auto& joystick = AddFullScreen("joystick").AddComponent<lb::Joystick>();
  auto& view = AddFullScreen("view");
  auto& group = view.AddComponent<CanvasGroup>();
  group.alpha = c.alpha;
  group.interactable = c.interactable;
  group.blocksRaycasts = c.blocksRaycasts;
  auto& button = MakeButton("button", &view);
  if (c.childIgnoresParent) button.gameObject().AddComponent<CanvasGroup>().ignoreParentGroups = true;

  std::vector<lb::UiDrawItem> items;
  // Built before the press, while the joystick is still hidden. A Rect item stands for the
  // button's image.
  ui().BuildDrawList(items);
  const bool drawn =
      std::any_of(items.begin(), items.end(), [](const auto& i) { return i.kind == lb::UiDrawItem::Kind::Rect; });
  EXPECT_EQ(drawn, c.expectDrawn);

  Press({150, 150});
  EXPECT_EQ(joystick.isVisible(), c.expectJoystick);
  Release();
  // Checked before the call to Click() below, which adds to clicks when it is accepted.
  EXPECT_EQ(clicks.size(), c.expectClick ? 1u : 0u);
  EXPECT_EQ(button.Click(), c.expectClickFromCode);
}

// The flags act apart from each other. Without interactable the button still covers the joystick,
// so neither reacts to the press. Without blocksRaycasts the press reaches the joystick, yet
// Click() still works. Alpha 0 stops the drawing but not the click.
INSTANTIATE_TEST_SUITE_P(
    Ui, CanvasGroupOverJoystick,
    ::testing::Values(
        // name, alpha, interactable, blocksRaycasts, child ignores parent -> click, joystick, drawn, Click()
        GroupCase{"Shown", 1, true, true, false, true, false, true, true},
        GroupCase{"NotInteractableStillBlocks", 1, false, true, false, false, false, true, false},
        GroupCase{"NotBlockingLetsThePointerThrough", 1, true, false, false, false, true, true, true},
        GroupCase{"TransparentButLive", 0, true, true, false, true, false, false, true},
        GroupCase{"Hidden", 0, false, false, false, false, true, false, false},
        GroupCase{"ChildGroupIgnoresTheLock", 1, false, false, true, true, false, true, true}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(UiEventTest, ListenersAreRemovedByIdOrWhenTheirHandleDrops) {
  lb::UiEvent event;
  std::vector<int> calls;
  const auto first = event.AddListener([&] { calls.push_back(1); });
  {
    // The handle removes its listener at the end of this block, so the second Invoke reaches the
    // first listener alone.
    auto scoped = event.AddScopedListener([&] { calls.push_back(2); });
    event.Invoke();
  }
  event.Invoke();
  EXPECT_TRUE(event.RemoveListener(first));
  // The id is already gone, which is reported as false and is no error.
  EXPECT_FALSE(event.RemoveListener(first));
  event.Invoke();
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(event.listenerCount(), 0u);
}

TEST(UiEventTest, ListenersMayChangeTheListWhileItRuns) {
  lb::UiEvent event;
  std::vector<std::string> calls;
  // Both ids are declared ahead so that the first listener can capture them by reference; they are
  // filled in before Invoke runs it.
  lb::ListenerId second = 0;
  lb::ListenerId self = 0;
  self = event.AddListener([&] {
    calls.push_back("first");
    event.RemoveListener(self);                            // itself, while running
    event.RemoveListener(second);                          // a later one: not called any more
    event.AddListener([&] { calls.push_back("added"); });  // runs from the next time
  });
  second = event.AddListener([&] { calls.push_back("second"); });
  event.Invoke();
  event.Invoke();
  // The first run calls just the first listener; the second run finds it and its neighbour removed
  // and calls the added one.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

struct ClickCounter {
  int clicks = 0;
  void OnClick() { ++clicks; }
};

TEST(UiEventTest, MemberListenersLastAsLongAsTheirHandle) {
  // Declared before the handle and so destroyed after it, because the listener keeps a pointer to
  // the counter.
  ClickCounter counter;
  lb::UiEvent event;
  lb::Disposable handle = event.AddScopedListener<&ClickCounter::OnClick>(&counter);
  event.Invoke();
  EXPECT_EQ(event.listenerCount(), 1u);
  handle.Dispose();
  event.Invoke();
  EXPECT_EQ(counter.clicks, 1);
  EXPECT_EQ(event.listenerCount(), 0u);
}

TEST(UiEventTest, ScopedListenerOutlivingItsEventIsHarmless) {
  // Declared outside the block, so the event is already destroyed when Dispose is called.
  lb::Disposable handle;
  {
    lb::UiEvent event;
    handle = event.AddScopedListener([] {});
  }
  handle.Dispose();
  SUCCEED();
}

}  // namespace
