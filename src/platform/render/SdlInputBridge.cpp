/*
 * Sorts SDL events into two outlets: commands for the host, set as flags in HostRequests, and key,
 * mouse and touch input for the ScriptedInputSource when there is one. While paused, a left press
 * or a touch asks to resume and is swallowed, and holdingBackPointer_ carries that over to later
 * events until a release arrives. The request flags are only ever set here, so the caller has to
 * clear them.
 */
#include "platform/render/SdlInputBridge.h"

#include "platform/input/Screen.h"
#include "platform/input/ScriptedInputSource.h"

namespace lb {

// Scancodes name a key's position, not its letter, so WASD keeps its shape on other keyboard
// layouts.
KeyCode KeyFromScancode(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_UP: return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
    case SDL_SCANCODE_W: return KeyCode::W;
    case SDL_SCANCODE_A: return KeyCode::A;
    case SDL_SCANCODE_S: return KeyCode::S;
    case SDL_SCANCODE_D: return KeyCode::D;
    case SDL_SCANCODE_M: return KeyCode::M;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
    case SDL_SCANCODE_F1: return KeyCode::F1;
    case SDL_SCANCODE_F11: return KeyCode::F11;
    case SDL_SCANCODE_F12: return KeyCode::F12;
    default: return KeyCode::None;
  }
}

// A point at (100, 50) with a scale of 2 is 200 pixels across and 100 down, before the switch to a
// bottom-left origin.
Vec2 SdlInputBridge::FromWindow(int x, int y) const {
  return Screen::FromTopLeft(static_cast<float>(x) * pixelsPerPoint_.x, static_cast<float>(y) * pixelsPerPoint_.y);
}

// SDL gives finger positions as fractions of the window, so 0.5 across a 1920 pixel screen becomes
// 960; pixelsPerPoint_ plays no part.
Vec2 SdlInputBridge::FromTouch(float x, float y) {
  return Screen::FromTopLeft(x * static_cast<float>(Screen::width()), y * static_cast<float>(Screen::height()));
}

// paused_ stays as it is: the host acts on the request and then has to call set_paused(false), and
// until then further presses are taken too.
bool SdlInputBridge::TakeResumePress(HostRequests& requests) {
  if (!paused_) return false;
  requests.resume = true;
  holdingBackPointer_ = true;
  return true;
}

void SdlInputBridge::Handle(const SDL_Event& event, ScriptedInputSource* input, HostRequests& requests) {
  switch (event.type) {
    case SDL_QUIT: requests.quit = true; return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        requests.focusLost = true;
        // Keys and buttons let go while away would otherwise stay held.
        if (input) input->ReleaseAll();
        // The awaited release may never arrive once the window is away, and a stale flag would
        // swallow a later one.
        holdingBackPointer_ = false;
      } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        requests.resized = true;
      }
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = event.type == SDL_KEYDOWN;
      const KeyCode key = KeyFromScancode(event.key.keysym.scancode);
      // Held keys send repeats; without this check one long Escape would toggle the pause again
      // and again.
      if (down && !event.key.repeat) {
        if (key == KeyCode::Escape) requests.togglePause = true;
        if (key == KeyCode::F1) requests.toggleDebug = true;
        if (key == KeyCode::M) requests.toggleMute = true;
        if (key == KeyCode::F11) requests.toggleFullscreen = true;
        if (key == KeyCode::F12) requests.screenshot = true;
      }
      if (input && key != KeyCode::None) input->SetKey(key, down);
      return;
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return;
      if (input) input->MovePointer(FromWindow(event.motion.x, event.motion.y));
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) return;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      const Vec2 at = FromWindow(event.button.x, event.button.y);
      if (event.button.button == SDL_BUTTON_LEFT) {
        if (down && TakeResumePress(requests)) return;
        // The press never reached the input, so its release is dropped as well and the hold ends.
        if (!down && holdingBackPointer_) {
          holdingBackPointer_ = false;
          return;
        }
        if (!input) return;
        input->MovePointer(at);
        if (down)
          input->PressPointer(at);
        else
          input->ReleasePointer();
      } else if (input) {
        // The mainstream numbering: 1 is the right button, 2 the middle one.
        if (event.button.button == SDL_BUTTON_RIGHT) input->SetMouseButton(1, down);
        if (event.button.button == SDL_BUTTON_MIDDLE) input->SetMouseButton(2, down);
      }
      return;
    }
    case SDL_FINGERDOWN:
      if (TakeResumePress(requests) || holdingBackPointer_) return;
      if (input)
        input->TouchDown(static_cast<int>(event.tfinger.fingerId), FromTouch(event.tfinger.x, event.tfinger.y));
      return;
    case SDL_FINGERMOTION:
      if (!holdingBackPointer_ && input)
        input->TouchMove(static_cast<int>(event.tfinger.fingerId), FromTouch(event.tfinger.x, event.tfinger.y));
      return;
    case SDL_FINGERUP:
      if (holdingBackPointer_) {
        holdingBackPointer_ = false;
        return;
      }
      if (input) input->TouchUp(static_cast<int>(event.tfinger.fingerId));
      return;
    default: return;
  }
}

}  // namespace lb
