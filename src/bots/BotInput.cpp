/*
 * Switches one bot between the state components on its object. Awake gathers them and subscribes
 * to the race's events; Update then calls Decide, which picks a state from what the backpack
 * holds. An opened pass of the bot's colour overrides that choice: movingNextStage holds Decide
 * back until the bot is idle again. A win, by a bot or the player, puts it in its won or failed
 * state and switches the brain off.
 */
#include "bots/BotInput.h"

#include "bots/BotBombState.h"
#include "bots/BotCanonState.h"
#include "bots/BotEndStates.h"
#include "bots/BotIdleState.h"
#include "bots/BotMovementState.h"
#include "bots/NavmeshController.h"
#include "core/KelMessageBus.h"
#include "core/LumLevelEvents.h"
#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "player/BodyBackpack.h"
#include "race/ColorType.h"
#include "race/Pass.h"
#include "race/StageManager.h"

namespace lb::game {

void BotInput::Awake() {
  bombState = GetComponent<BotBombState>();
  canonState = GetComponent<BotCanonState>();
  movementState = GetComponent<BotMovementState>();
  idleState = GetComponent<BotIdleState>();
  failedState = GetComponent<BotFailedState>();
  winState = GetComponent<BotWinState>();
  backpack = GetComponent<BodyBackpack>();
  controller = GetComponent<NavmeshController>();
  ReportMissingParts();
  // Clamped only after the report, which must see the level's own value; an interval of 0 would
  // make Update divide by zero.
  if (interval < 1) interval = 1;

  KelMessageBus::Subscribe<&BotInput::OnBridgeDestroyed>(this).AddTo(disposable);
  KelMessageBus::Subscribe<&BotInput::OnBotWin>(this).AddTo(disposable);
  KelMessageBus::Subscribe<EventManager::OnPlayerWin, &BotInput::OnPlayerWin>(this).AddTo(disposable);
  // The stage manager has collected the racers by the time the level announces itself.
  KelMessageBus::Subscribe<LumLevelEvents::OnLoad, &BotInput::Stages>(this).AddTo(disposable);
  // From here on Disable also sends the bot idle; earlier, idleState may not have been fetched
  // yet.
  created = true;
}

void BotInput::ReportMissingParts() const {
  const auto missing = [this](bool present, std::string_view part, std::string_view consequence) {
    if (!present) lb::Log::Error(*this, "no {} on the bot; {}", part, consequence);
  };
  missing(static_cast<bool>(controller), "NavmeshController", "it cannot walk");
  missing(static_cast<bool>(backpack), "BodyBackpack", "it cannot carry balls and never decides");
  missing(GetComponent<ColorType>() != nullptr, "ColorType", "it would take every colour's balls, cannon and pass");
  missing(static_cast<bool>(idleState), "BotIdleState", "it never stands idle");
  missing(static_cast<bool>(bombState), "BotBombState", "it never collects");
  missing(static_cast<bool>(canonState), "BotCanonState", "it never fires");
  missing(static_cast<bool>(movementState), "BotMovementState", "it never moves on to the next stage");
  missing(static_cast<bool>(winState), "BotWinState", "it cannot win");
  missing(static_cast<bool>(failedState), "BotFailedState", "it cannot lose");
  if (interval < 1) lb::Log::Error(*this, "interval {} is below 1; it decides every frame", interval);
}

void BotInput::Start() { GoIdle(); }

void BotInput::Update() {
  // With interval 10 the brain decides on frames 0, 10, 20 and so on; bots with the same interval
  // decide in the same frame.
  if (lb::WorldOf(*this).time().frameCount() % interval == 0) Decide();
}

void BotInput::OnDestroy() { disposable.Dispose(); }

void BotInput::Activate() {
  if (IsDestroyed() || gameObject().IsDestroyed()) return;
  Stages();  // reports a bot the stage manager missed before it needs its stage
  set_enabled(true);
  Decide();
}

void BotInput::Disable() {
  set_enabled(false);
  if (created) GoIdle();
}

bool BotInput::StandsOnGround() const {
  const NavmeshController* legs = controller.get();
  return legs && legs->OnNavMesh();
}

void BotInput::PutBack(lb::Vec3 position) {
  // Idle first: its agent is then off, so the warp moves the bot even where no mesh is near.
  // A brain switched off (before the start, won or lost) keeps its state.
  if (enabled()) GoIdle();
  if (NavmeshController* legs = controller.get())
    legs->Teleport(position);
  else
    BotInputBase::PutBack(position);
}

void BotInput::Decide() {
  // Without this, the next decision would pull the bot out of its walk through the pass.
  if (movingNextStage) return;
  const BodyBackpack* carried = backpack.get();
  if (!carried) return;
  if (carried->IsEmpty()) SwitchTo(bombState);
  // One ball is enough for the cannon; the bot does not wait for a fuller backpack.
  if (carried->BombCount() >= 1) SwitchTo(canonState);
}

void BotInput::GoIdle() { SwitchTo(idleState); }

// A missing state leaves the machine in its current one.
template <class S>
void BotInput::SwitchTo(const lb::Ref<S>& state) {
  if (S* target = state.get()) stateMachine.SwitchTo(*target);
}

// Looks the bot up once per manager and keeps the answer, so the error is not logged on every
// call. A bot entered in the same manager later is still treated as not collected; another manager
// instance brings a new lookup.
StageManager* BotInput::Stages() {
  StageManager* manager = StageManager::Instance();
  if (!manager) return nullptr;
  if (checkedStages.get() != manager) {
    checkedStages = manager;
    collected = manager->botInputToStageIndex.contains(instanceId());
    if (!collected)
      lb::Log::Error(*this,
                     "the StageManager did not collect this bot (it was not an active, enabled bot when "
                     "the stages were collected); it has no stage, cannon or pass");
  }
  return collected ? manager : nullptr;
}

int BotInput::Scan(lb::LayerMask mask) {
  // ScanCol hands out all ten slots, so unused ones must be null rather than hold colliders of an
  // earlier scan.
  colliders.fill(nullptr);
  // Collectable balls are triggers: the scan sees them whatever the global query setting says.
  return lb::Physics::OverlapSphereNonAlloc(transform().position(), ScanSize(), colliders, mask.value,
                                            lb::QueryTriggerInteraction::Collide);
}

std::span<lb::Collider* const, BotInput::kScanSlots> BotInput::ScanCol(lb::LayerMask mask) {
  Scan(mask);
  return colliders;
}

bool BotInput::MatchesColour(const lb::GameObject& object) const {
  ColorRegistryContainer* colours = ColorRegistryContainer::Instance();
  // Without a registry every object counts as the bot's colour.
  return !colours || colours->IsMatch(object, gameObject());
}

void BotInput::OnBridgeDestroyed(const EventManager::OnPassDestroyed& event) {
  const Pass* pass = event.pass.get();
  if (!pass || !MatchesColour(pass->gameObject())) return;
  // Set before the switch: the movement state may go idle during its entry, which clears the flag.
  // Set afterwards, it would stay true and stop all decisions.
  movingNextStage = true;
  SwitchTo(movementState);
}

void BotInput::OnBotWin(const EventManager::OnBotWin& event) {
  if (event.bot.get() == this)
    IWin();
  else
    ILose();
}

void BotInput::OnPlayerWin() { ILose(); }

void BotInput::IWin() {
  // The brain is switched off directly, not through Disable, which would send the bot idle and so
  // out of its final state.
  SwitchTo(winState);
  set_enabled(false);
}

void BotInput::ILose() {
  SwitchTo(failedState);
  set_enabled(false);
}

}  // namespace lb::game
