/*
 * Keeps the level's stages in order and tracks which one each racer is on. Awake gathers stages,
 * bots and the player, and the other methods depend on that. A move advances a racer's position by
 * one, up to the last stage, and publishes a message there. The queries turn the racer into a
 * position, the position into a stage, and let the stage match the racer's colour; a gap at any
 * step gives null or a fallback position.
 */
#include "race/StageManager.h"

#include <algorithm>

#include "core/EventManager.h"
#include "core/KelMessageBus.h"
#include "platform/debugdraw/Debug.h"
#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/navigation/NavMesh.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace lb::game {

namespace {
constexpr float kRandomPointRadius = 5.0f;
}

void StageManager::Awake() {
  CollectStages();
  std::vector<BotInputBase*> bots;
  // Brains the referee has already switched off still race: only the bot's object must be active.
  lb::WorldOf(*this).FindObjectsOfType(bots, true);
  // The level start is recorded now because it is the fallback for later returns. A bot added
  // after this point has no entry, and FindBot logs it.
  for (BotInputBase* bot : bots)
    if (bot->gameObject().activeInHierarchy())
      botInputToStageIndex.try_emplace(bot->instanceId(), BotEntry{bot, 0, bot->transform().position()});
  playerInput = lb::WorldOf(*this).FindObjectOfType<PlayerInputBase>();
  if (playerInput) playerLevelStart = playerInput->transform().position();
}

void StageManager::CollectStages() {
  std::vector<Stage*> found;
  lb::WorldOf(*this).FindObjectsOfType(found);
  // Positions in the sorted list count, not the index values: stages with indexes 0, 5 and 7 get
  // positions 0, 1 and 2. Being stable, the sort leaves stages with equal indexes in the order
  // they were found.
  std::stable_sort(found.begin(), found.end(),
                   [](const Stage* a, const Stage* b) { return a->stageData.index < b->stageData.index; });
  stages.assign(found.begin(), found.end());
}

int StageManager::NextStageIndex(int current) const {
  // With 4 stages, 2 leads to 3 and 3 stays 3. Without stages the bound is held at 0, as clamp
  // requires an upper bound not below the lower one.
  const int last = std::max(0, static_cast<int>(stages.size()) - 1);
  return std::clamp(current + 1, 0, last);
}

const StageManager::BotEntry* StageManager::FindBot(const BotInputBase& bot) const {
  auto entry = botInputToStageIndex.find(bot.instanceId());
  if (entry != botInputToStageIndex.end()) return &entry->second;
  lb::Log::Error(*this, "bot {} was not in the level when the stages were collected", bot.gameObject().name());
  return nullptr;
}

// Null means a position outside the list or a stage reference that no longer resolves; callers
// treat both as having no stage.
Stage* StageManager::StageAt(int position) const {
  if (position < 0 || position >= static_cast<int>(stages.size())) return nullptr;
  return stages[static_cast<std::size_t>(position)].get();
}

int StageManager::BotStageIndex(const BotInputBase& bot) const {
  const BotEntry* entry = FindBot(bot);
  return entry ? entry->stageIndex : -1;
}

lb::Vec3 StageManager::GetRandomPositionOnStage(const BotInputBase& bot) const {
  const BotEntry* entry = FindBot(bot);
  Stage* stage = entry ? StageAt(entry->stageIndex) : nullptr;
  // Without a stage the bot keeps heading where it is.
  if (!stage) return bot.transform().position();
  // The offset is vertical as well, so the candidate may lie above or below the floor; the
  // sampling looks for the mesh within stageSize.y of it, 10 by default.
  const lb::Vec3 candidate = stage->transform().position() + lb::Random::insideUnitSphere() * kRandomPointRadius;
  lb::NavMeshHit hit;
  lb::NavMesh::SamplePosition(candidate, hit, stageSize.y, lb::NavMesh::AllAreas);
  return hit.position;
}

void StageManager::BotMovesToNextStage(BotInputBase& bot) {
  // Looked up directly because FindBot gives read-only access and the entry is changed below.
  auto entry = botInputToStageIndex.find(bot.instanceId());
  if (entry == botInputToStageIndex.end()) {
    FindBot(bot);  // logs the missing bot
    return;
  }
  entry->second.stageIndex = NextStageIndex(entry->second.stageIndex);
  // Without stages this compares 0 with -1, so nothing is published. With a single stage the first
  // move already announces the end.
  if (entry->second.stageIndex == static_cast<int>(stages.size()) - 1)
    KelMessageBus::Publish(EventManager::OnBotReachedEnd(bot.AsBotInput()));
}

void StageManager::PlayerMovesToNextStage() {
  playerStageIndex = NextStageIndex(playerStageIndex);
  if (playerStageIndex == static_cast<int>(stages.size()) - 1)
    KelMessageBus::Publish(EventManager::OnPlayerReachedEnd());
}

Pass* StageManager::GetPlayerPass() const {
  Stage* stage = StageAt(playerStageIndex);
  // A level without a player is allowed, and has no pass to offer.
  return stage && playerInput ? stage->GetPass(playerInput->gameObject()) : nullptr;
}

CanonControllerBase* StageManager::GetPlayerCanonController() const {
  Stage* stage = StageAt(playerStageIndex);
  return stage && playerInput ? stage->GetCanon(playerInput->gameObject()) : nullptr;
}

Pass* StageManager::GetPass(const BotInputBase& bot) const {
  const BotEntry* entry = FindBot(bot);
  Stage* stage = entry ? StageAt(entry->stageIndex) : nullptr;
  return stage ? stage->GetPass(bot) : nullptr;
}

CanonControllerBase* StageManager::GetCanonController(const BotInputBase& bot) const {
  const BotEntry* entry = FindBot(bot);
  Stage* stage = entry ? StageAt(entry->stageIndex) : nullptr;
  return stage ? stage->GetCanonController(bot) : nullptr;
}

lb::Vec3 StageManager::StageStart(int position, const lb::GameObject& racer, lb::Vec3 levelStart) const {
  // A stage without a pass for the racer sends it nowhere: look further back.
  for (int p = position; p > 0; --p) {
    // From position 3 this tries the pass from 2 to 3, then 1 to 2, then 0 to 1, and falls back to
    // the level start if none fits the racer.
    const Stage* before = StageAt(p - 1);
    const Stage* here = StageAt(p);
    const Pass* pass = before ? before->GetPass(racer) : nullptr;
    // The argument is the vector from the earlier stage's centre to this one's. A pass can only
    // have come from an existing earlier stage, so that pointer needs no test here.
    if (pass && here) return pass->ArrivalPoint(here->transform().position() - before->transform().position());
  }
  return levelStart;
}

lb::Vec3 StageManager::PlayerStageStart() const {
  const PlayerInputBase* player = playerInput.get();
  // If no player was found in Awake, the level start returned here is still the zero vector.
  return player ? StageStart(playerStageIndex, player->gameObject(), playerLevelStart) : playerLevelStart;
}

lb::Vec3 StageManager::BotStageStart(const BotInputBase& bot) const {
  const BotEntry* entry = FindBot(bot);
  if (!entry) return bot.transform().position();
  return StageStart(entry->stageIndex, bot.gameObject(), entry->levelStart);
}

void StageManager::OnDrawDebug() {
  if (stages.empty()) {
    // The list is empty until Awake has run, so this call only collects and the boxes appear from
    // the next one.
    CollectStages();
    return;
  }
  for (std::size_t i = 0; i < stages.size(); ++i) {
    if (Stage* stage = stages[i].get()) {
      // Red and alpha rise along the track: 0.1 for the first stage, 0.4 for the fourth.
      const float shade = 0.1f * static_cast<float>(i + 1);
      lb::Debug::DrawBox(lb::WorldOf(*this), stage->transform().position(), stageSize, lb::Rgba{shade, 0, 0, shade});
    }
  }
  // The sphere marks the centre of the bot's stage, not the bot, so bots on the same stage share
  // one spot.
  for (const auto& [id, entry] : botInputToStageIndex) {
    if (Stage* stage = StageAt(entry.stageIndex))
      lb::Debug::DrawSphere(lb::WorldOf(*this), stage->transform().position(), 0.1f, lb::Rgba::blue);
  }
}

}  // namespace lb::game
