#pragma once

#include <string_view>
#include <vector>

#include "platform/rx/Disposable.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "race/RaceParticipants.h"

namespace lb::game {

// The level's referee: holds the bots back until the start, decides the race at the first
// arrival on the last stage and turns the end of the level into success or failure.
class GameController : public lb::Component {
 public:
  static constexpr std::string_view TypeName() { return "GameController"; }
  std::string_view typeName() const override { return TypeName(); }

  void Awake() override;
  void OnDestroy() override;

  // Runtime state, never level data: a new level has a new referee.
  bool isGameOver = false;                  // the race is decided: a racer reached the last stage, or the level ended
  std::vector<lb::Ref<BotInputBase>> bots;  // collected when created

 private:
  void OnStart();
  void OnBotReached(const lb::Ref<BotInput>& bot);
  void OnPlayerReached();
  void OnLevelEndEvent();

  lb::CompositeDisposable disposables;
  bool playerWon = false;   // only a race the player won may end in success
  bool levelEnded = false;  // OnFail or OnSuccess was published; a level ends once
};

}  // namespace lb::game
