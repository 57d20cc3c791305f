/*
 * Shared fixture for UI tests that need a screen, a canvas and a pointer under their control.
 * SetUp fixes the screen size, installs a scripted input source and creates the canvas; AddRect
 * and AddFullScreen then build layout objects below it. The pointer helpers pass an event to the
 * source and step one frame, so its effect can be checked as soon as they return.
 */
#pragma once

#include <string>

#include "engine_fixture.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace lb::testing {

// A phone-sized screen with one canvas at scale 1 and a scripted pointer.
class UiTest : public EngineTest {
 protected:
  // A derived fixture must call this before it adds objects, since AddRect falls back on the
  // canvas made here.
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetSize(720, 1280);
    input = &Input::InstallSource<ScriptedInputSource>();
    canvas = &world().CreateGameObject("Canvas").AddComponent<Canvas>();
  }

  // An object placed by its lower-left corner and size in the parent (the canvas by default).
  GameObject& AddRect(std::string name, Rect rect, GameObject* parent = nullptr) {
    GameObject& object = world().CreateGameObject(std::move(name));
    object.transform().SetParent(parent ? &parent->transform() : &canvas->transform(), false);
    auto& layout = object.AddComponent<RectTransform>();
    // With anchors and pivot at the parent's lower-left corner, anchoredPosition is the object's
    // own corner and sizeDelta its full size.
    layout.anchorMin = layout.anchorMax = layout.pivot = Vec2::zero;
    layout.anchoredPosition = rect.min();
    layout.sizeDelta = rect.size();
    return object;
  }
  GameObject& AddFullScreen(std::string name, GameObject* parent = nullptr) {
    GameObject& object = AddRect(std::move(name), {}, parent);
    object.GetComponent<RectTransform>()->StretchToParent();
    return object;
  }

  static UiSystem& ui() { return World::Current().Service<UiSystem>(); }

  void Frame() { StepFrames(1); }
  void Press(Vec2 at) {
    input->PressPointer(at);
    Frame();
  }
  void MoveTo(Vec2 at) {
    input->MovePointer(at);
    Frame();
  }
  // Moves in a few frames, as a finger would.
  void DragBy(Vec2 offset, int frames = 4) {
    // The start is read once because MoveTo changes the pointer position. An offset of -100 over 4
    // frames visits -25, -50, -75 and -100 from there. The pointer is neither pressed nor released
    // here.
    const Vec2 from = input->pointerPosition();
    for (int i = 1; i <= frames; ++i) MoveTo(from + offset * (static_cast<float>(i) / static_cast<float>(frames)));
  }
  void Release() {
    input->ReleasePointer();
    Frame();
  }
  void Tap(Vec2 at) {
    input->TapPointer(at);
    Frame();
  }

  // Both pointers are null until SetUp has run, and the fixture does not delete what they point
  // to.
  ScriptedInputSource* input = nullptr;
  Canvas* canvas = nullptr;
};

}  // namespace lb::testing
