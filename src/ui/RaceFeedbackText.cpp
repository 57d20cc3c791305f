/*
 * Turns race results into words and colours, without any state. The detail texts are put together
 * from PlaceText and RaceTimeText, SparkTint builds on RacerTint, and PlayerPlace works out a
 * place to show.
 */
#include "ui/RaceFeedbackText.h"

#include <cmath>
#include <spdlog/fmt/fmt.h>

namespace lb::game {

lb::Rgba RacerTint(ColorObj colour) {
  switch (colour) {
    case ColorObj::Blue: return {0.25f, 0.55f, 1.0f, 1.0f};
    case ColorObj::Green: return {0.35f, 0.85f, 0.35f, 1.0f};
    case ColorObj::Pink: return {1.0f, 0.45f, 0.75f, 1.0f};
    case ColorObj::Purple: return {0.68f, 0.42f, 1.0f, 1.0f};
    case ColorObj::None: break;
  }
  return lb::Rgba::white;
}

lb::Rgba SparkTint(ColorObj colour) {
  const lb::Rgba tint = RacerTint(colour);
  // Averages each channel with 1: blue's 0.25, 0.55 and 1.0 become 0.625, 0.775 and 1.0.
  return {0.5f * (tint.r + 1.0f), 0.5f * (tint.g + 1.0f), 0.5f * (tint.b + 1.0f), 1.0f};
}

std::string FirstArrivalText(std::optional<ColorObj> bot) {
  if (!bot) return "You're first!";
  return fmt::format("{} is first", ToString(*bot));
}

std::string WinnerText(ColorObj bot) { return fmt::format("{} wins", ToString(bot)); }

std::string PlaceText(int place) {
  if (place < 1) return "-";
  // 11 to 13 take "th" in every hundred: 112 leaves 12 and gives "112th", while 121 leaves 21 and
  // gives "121st".
  const int lastTwo = place % 100;
  std::string_view suffix = "th";
  if (lastTwo < 11 || lastTwo > 13) {
    switch (place % 10) {
      case 1: suffix = "st"; break;
      case 2: suffix = "nd"; break;
      case 3: suffix = "rd"; break;
      default: break;
    }
  }
  return fmt::format("{}{}", place, suffix);
}

std::string RaceTimeText(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  // The small addend saves a tenth that rounding left just short. 67.3 gives 673 tenths: 1 minute,
  // 7 seconds, 3 tenths.
  const auto tenths = static_cast<long long>(std::floor(seconds * 10.0 + 1e-6));
  return fmt::format("{}:{:02}.{}", tenths / 600, (tenths / 10) % 60, tenths % 10);
}

std::string SuccessDetailText(int place, double seconds) {
  return fmt::format("{} place   {}", PlaceText(place), RaceTimeText(seconds));
}

std::string FailDetailText(int place) { return fmt::format("You finished {}", PlaceText(place)); }

int PlayerPlace(bool playerWon, int playerStage, std::span<const int> otherBotStages) {
  if (playerWon) return 1;
  // A bot won, so second is the best left. With the player at stage 2 and the others at 3, 2 and
  // 1, the place is 3.
  int place = 2;
  for (int stage : otherBotStages)
    if (stage > playerStage) ++place;
  return place;
}

}  // namespace lb::game
