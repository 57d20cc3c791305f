#pragma once

#include <memory>
#include <utility>

#include "platform/input/InputSystem.h"

namespace lb {

// Short forms over the current world's InputSystem, named as game code expects them. Values
// are the snapshot taken at the start of the frame.
class Input {
 public:
  static InputSystem& system() { return World::Current().Service<InputSystem>(); }

  template <class S, class... Args>
  static S& InstallSource(Args&&... args) {
    return system().InstallSource<S>(std::forward<Args>(args)...);
  }
  static void SetSource(std::unique_ptr<InputSource> source) { system().SetSource(std::move(source)); }

  static bool GetMouseButton(int button) { return system().GetMouseButton(button); }
  static bool GetMouseButtonDown(int button) { return system().GetMouseButtonDown(button); }
  static bool GetMouseButtonUp(int button) { return system().GetMouseButtonUp(button); }
  static Vec2 mousePosition() { return system().mousePosition(); }
  static Vec2 mousePositionDelta() { return system().mousePositionDelta(); }

  static int touchCount() { return system().touchCount(); }
  static Touch GetTouch(int index) { return system().GetTouch(index); }

  static bool GetKey(KeyCode key) { return system().GetKey(key); }
  static bool GetKeyDown(KeyCode key) { return system().GetKeyDown(key); }
  static bool GetKeyUp(KeyCode key) { return system().GetKeyUp(key); }
};

}  // namespace lb
