/*
 * Builds one line of text per state component and offers the lines as data or as debug labels.
 * Awake collects the states; each call of Lines with a camera refills the shared array, with
 * spacing as the running line number and lineCount as the number filled. A returned span therefore
 * holds its content only until the next call.
 */
#include "bots/BotStateDebugger.h"

#include "bots/BotState.h"
#include "platform/camera/Camera.h"
#include "platform/debugdraw/Debug.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace lb::game {

void BotStateDebugger::Awake() {
  std::vector<BotState*> found;
  gameObject().GetComponents(found);
  if (found.size() > kMaxLines)
    lb::Log::Warning(*this, "{} states; only the first {} are listed", found.size(), kMaxLines);
  states.assign(found.begin(), found.end());
}

std::span<const BotStateLine> BotStateDebugger::Lines() {
  const lb::Camera* camera = lb::Camera::main(lb::WorldOf(*this));
  if (!camera) {
    lineCount = 0;
    return {};
  }
  return Lines(*camera, lb::Camera::screenSize());
}

std::span<const BotStateLine> BotStateDebugger::Lines(const lb::Camera& camera, lb::Vec2 screenSize) {
  lineCount = 0;
  spacing = 0;
  for (const lb::Ref<BotState>& state : states) {
    if (const BotState* live = state.get()) DrawState(*live, camera, screenSize);
    // Advanced for a destroyed state too, so the names after it keep their places on the screen.
    ++spacing;
  }
  return {lines.data(), lineCount};
}

void BotStateDebugger::DrawState(const BotState& state, const lb::Camera& camera, lb::Vec2 screenSize) {
  if (lineCount == kMaxLines) return;
  BotStateLine& line = lines[lineCount++];
  line.worldPoint = transform().position() + lb::Vec3::up * horizontalOffset;
  // With the default spacing of 0.5 the third line has number 2 and sits 1 pixel below the first.
  line.offset = {0.0f, -horizontalSpacing * static_cast<float>(spacing)};  // down the screen
  const lb::Vec3 projected = camera.WorldToScreenPoint(line.worldPoint, screenSize);
  line.screenPosition = lb::Vec2{projected.x, projected.y} + line.offset;
  line.text = state.typeName();
  line.color = state.enabled() ? lb::Rgba::green : lb::Rgba::red;
  line.fontSize = kFontSize;
}

void BotStateDebugger::OnDrawDebug() {
  for (const BotStateLine& line : Lines())
    lb::Debug::DrawLabel(lb::WorldOf(*this), line.worldPoint, line.text, line.color, line.fontSize, line.offset);
}

}  // namespace lb::game
