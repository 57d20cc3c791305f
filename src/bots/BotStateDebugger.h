#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "platform/debugdraw/DebugDraw.h"
#include "platform/math/Rgba.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lb::game {

class BotState;

}  // namespace lb::game

namespace lb {
class Camera;
}

namespace lb::game {

// One line of the overlay: a state's name where the main camera sees the bot.
struct BotStateLine {
  std::string_view text;    // the state's class name; lives as long as the program
  lb::Vec2 screenPosition;  // pixels from the bottom-left corner
  lb::Vec3 worldPoint;      // the point above the bot the list starts at
  lb::Vec2 offset;          // pixels from that point's projection, y up
  lb::Rgba color;           // green for the current state, red for the others
  float fontSize = 12.0f;   // pixels
};

// Development overlay: lists the names of all the bot's states beside it, the current one in
// green. The renderer reads the lines as data; under the debug overlay they are also drawn as
// labels.
class BotStateDebugger : public lb::Component, public lb::DebugDrawHandler {
 public:
  static constexpr std::string_view TypeName() { return "BotStateDebugger"; }
  std::string_view typeName() const override { return TypeName(); }

  static constexpr std::size_t kMaxLines = 16;
  static constexpr float kFontSize = 12.0f;  // pixels

  // The lines as the main camera sees them now; none without a main camera.
  std::span<const BotStateLine> Lines();
  std::span<const BotStateLine> Lines(const lb::Camera& camera, lb::Vec2 screenSize);

  void Awake() override;
  void OnDrawDebug() override;

  // Level data.
  float horizontalOffset = 0.1f;   // m above the bot's position where the list starts
  float horizontalSpacing = 0.5f;  // pixels between lines; the default overlaps them

 private:
  void DrawState(const BotState& state, const lb::Camera& camera, lb::Vec2 screenSize);

  std::vector<lb::Ref<BotState>> states;  // all on the bot, in the order it holds them
  int spacing = 0;                        // number of the line being drawn
  std::array<BotStateLine, kMaxLines> lines{};
  std::size_t lineCount = 0;
};

}  // namespace lb::game
