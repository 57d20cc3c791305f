/*
 * Keeps the screen size in the current world's service, so a new world starts again from the
 * default size.
 */
#include "platform/input/Screen.h"

#include <algorithm>

namespace lb {

int Screen::width() { return World::Current().Service<ScreenState>().width; }
int Screen::height() { return World::Current().Service<ScreenState>().height; }

void Screen::SetSize(int width, int height) {
  auto& state = World::Current().Service<ScreenState>();
  state.width = std::max(width, 1);
  state.height = std::max(height, 1);
}

}  // namespace lb
