#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/KelSceneSingletonBase.h"
#include "platform/debugdraw/DebugDraw.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Ref.h"
#include "race/RaceParticipants.h"
#include "race/Stage.h"

namespace lb::game {

// The level's ordered stages and the stage each racer is on.
class StageManager : public KelSceneSingletonBase<StageManager>, public lb::DebugDrawHandler {
 public:
  static constexpr std::string_view TypeName() { return "StageManager"; }

  struct BotEntry {
    lb::Ref<BotInputBase> bot;
    int stageIndex = 0;
    lb::Vec3 levelStart{};  // where the bot stood when collected
  };

  // Collects stages, bots and the player once, as the level loads.
  void Awake() override;
  void OnDrawDebug() override;

  const std::vector<lb::Ref<Stage>>& Stages() const { return stages; }
  lb::Vec3 StageSize() const { return stageSize; }
  int PlayerStageIndex() const { return playerStageIndex; }
  // The bot's position in Stages(), or -1 (logged) for a bot not collected.
  int BotStageIndex(const BotInputBase& bot) const;

  // Within 5 m of the bot's stage centre, projected onto the navigation mesh.
  lb::Vec3 GetRandomPositionOnStage(const BotInputBase& bot) const;
  // Reaching the last stage announces the end (again on every further move).
  void BotMovesToNextStage(BotInputBase& bot);
  void PlayerMovesToNextStage();

  Pass* GetPlayerPass() const;
  CanonControllerBase* GetPlayerCanonController() const;
  Pass* GetPass(const BotInputBase& bot) const;
  CanonControllerBase* GetCanonController(const BotInputBase& bot) const;

  // Where the racer starts its current stage: on the first, where it stood when the stages were
  // collected; further on, where the pass of the stage before sends it. A bot not collected
  // (logged) gets where it stands.
  lb::Vec3 PlayerStageStart() const;
  lb::Vec3 BotStageStart(const BotInputBase& bot) const;

  lb::Vec3 stageSize{10, 10, 10};
  std::vector<lb::Ref<Stage>> stages;
  std::unordered_map<std::uint64_t, BotEntry> botInputToStageIndex;  // by the bot's instance id
  int playerStageIndex = 0;
  lb::Ref<PlayerInputBase> playerInput;
  lb::Vec3 playerLevelStart{};  // where the player stood when collected

 private:
  void CollectStages();
  int NextStageIndex(int current) const;
  const BotEntry* FindBot(const BotInputBase& bot) const;
  Stage* StageAt(int position) const;
  lb::Vec3 StageStart(int position, const lb::GameObject& racer, lb::Vec3 levelStart) const;
};

}  // namespace lb::game
