#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/math/Rgba.h"
#include "race/ColorObj.h"

namespace lb::game {

// The words and colours the race feedback shows, kept apart from the components so that every
// case can be read in one table.

// The racer's colour as the interface paints it; None is white.
lb::Rgba RacerTint(ColorObj colour);
// Sparks of a hit: the colour halfway to white, so they show against an obstacle of that colour.
lb::Rgba SparkTint(ColorObj colour);

// The banner when a racer reaches the last stage first: the player's, or a bot's by colour.
std::string FirstArrivalText(std::optional<ColorObj> bot);
// The fail view's title: the bot that won.
std::string WinnerText(ColorObj bot);
// 1 -> "1st", 2 -> "2nd", 11 -> "11th", 22 -> "22nd"; below 1 is "-".
std::string PlaceText(int place);
// Seconds as "m:ss.t" (tenths rounded down, so the time never reads better than it was).
std::string RaceTimeText(double seconds);
// The success view's line: place and time of the race.
std::string SuccessDetailText(int place, double seconds);
// The fail view's line: where the player ended.
std::string FailDetailText(int place);

// The player's place when the race was decided: first when the player won, else behind the
// winner and every other bot further along (a bot level with the player counts as behind).
int PlayerPlace(bool playerWon, int playerStage, std::span<const int> otherBotStages);

}  // namespace lb::game
