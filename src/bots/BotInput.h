#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "bots/BotState.h"
#include "bots/ScanHits.h"
#include "core/EventManager.h"
#include "platform/fsm/StateMachine.h"
#include "platform/math/Vec3.h"
#include "platform/physics/Physics.h"
#include "platform/rx/Disposable.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/scenes/LayerMask.h"
#include "race/ColorRegistryContainer.h"
#include "race/RaceParticipants.h"

namespace lb::game {

class BodyBackpack;
class BotBombState;
class BotCanonState;
class BotFailedState;
class BotIdleState;
class BotMovementState;
class BotWinState;
class NavmeshController;
class StageManager;

// The brain of one bot. Every `interval` frames of the global frame counter it sends the bot
// collecting (empty backpack) or to its cannon (a ball or more); when a pass of its colour opens
// it sends the bot on to the next stage; at the race's end it settles in its won or failed
// state. It also gives the states proximity scans of the bot's own colour.
//
// Needs on its object: a NavmeshController, a BodyBackpack, a ColorType and the six states it
// switches (idle, collecting, firing, moving on, won, failed). Missing parts are reported when
// it is created; the bot then does without them.
class BotInput : public BotInputBase {
 public:
  static constexpr std::string_view TypeName() { return "BotInput"; }
  std::string_view typeName() const override { return TypeName(); }

  static constexpr std::size_t kScanSlots = 10;
  template <class T>
  using Hits = ScanHits<T, kScanSlots>;

  lb::Ref<BotInput> AsBotInput() override { return this; }
  // Switches the brain on and decides at once; nothing for a bot being destroyed.
  void Activate() override;
  // Switches the brain off and, once created, sends the bot idle.
  void Disable() override;
  // The agent stands on the navigation mesh.
  bool StandsOnGround() const override;
  // A racing brain goes idle, to decide afresh at its next turn; then the agent is warped there.
  void PutBack(lb::Vec3 position) override;

  NavmeshController* Controller() const { return controller.get(); }
  BodyBackpack* Backpack() const { return backpack.get(); }
  lb::StateMachine<BotState>& StateMachine() { return stateMachine; }
  const lb::StateMachine<BotState>& StateMachine() const { return stateMachine; }
  BotBombState* BombState() const { return bombState.get(); }
  BotCanonState* CanonState() const { return canonState.get(); }
  BotMovementState* MovementState() const { return movementState.get(); }
  BotIdleState* IdleState() const { return idleState.get(); }
  BotFailedState* FailedState() const { return failedState.get(); }
  BotWinState* WinState() const { return winState.get(); }
  float ScanSize() const { return static_cast<float>(scanSize); }
  lb::LayerMask BombLayer() const { return bombLayer; }
  lb::LayerMask DefaultLayer() const { return defaultLayer; }
  // From the moment the bot's pass opens until it is idle again; decisions wait meanwhile.
  bool MovingNextStage() const { return movingNextStage; }

  // --- for the bot's states ---
  void SetMovingNextStage(bool value) { movingNextStage = value; }
  void GoIdle();
  // The level's stage manager, or none (reported once) when it did not collect this bot.
  StageManager* Stages();

  // Scans of a sphere of radius ScanSize around the bot, at most kScanSlots colliders, nearest
  // first. Only objects matching the bot's colour count in the typed scans.
  std::span<lb::Collider* const, kScanSlots> ScanCol(lb::LayerMask mask);
  template <class T>
  Hits<T> ScanFor(lb::LayerMask mask);
  // Of equally near hits, the earlier in hit order.
  template <class T>
  T* ScanForClosest(lb::LayerMask mask);
  template <class T>
  Hits<T> ScanForClosestOrdered(lb::LayerMask mask);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Level data.
  int interval = 10;           // frames between decisions [>= 1]
  int scanSize = 25;           // m; radius of every scan
  lb::LayerMask bombLayer;     // where collectable balls lie
  lb::LayerMask defaultLayer;  // kept for level data; no bot operation reads it
  lb::LayerMask groundLayer;   // kept for level data; no bot operation reads it

 private:
  void Decide();
  int Scan(lb::LayerMask mask);
  bool MatchesColour(const lb::GameObject& object) const;
  float SqrDistanceTo(const lb::Component& found) const {
    return (found.transform().position() - transform().position()).sqrMagnitude();
  }
  template <class S>
  void SwitchTo(const lb::Ref<S>& state);
  void ReportMissingParts() const;
  void OnBridgeDestroyed(const EventManager::OnPassDestroyed& event);
  void OnBotWin(const EventManager::OnBotWin& event);
  void OnPlayerWin();
  void IWin();
  void ILose();

  bool movingNextStage = false;
  lb::StateMachine<BotState> stateMachine;
  lb::Ref<BotBombState> bombState;
  lb::Ref<BotCanonState> canonState;
  lb::Ref<BotMovementState> movementState;
  lb::Ref<BotIdleState> idleState;
  lb::Ref<BotFailedState> failedState;
  lb::Ref<BotWinState> winState;
  lb::Ref<BodyBackpack> backpack;
  lb::Ref<NavmeshController> controller;
  std::array<lb::Collider*, kScanSlots> colliders{};  // shared by all scans; valid until the next one
  lb::CompositeDisposable disposable;
  bool created = false;
  lb::Ref<StageManager> checkedStages;  // the manager whose collection was last checked
  bool collected = false;               // by checkedStages
};

template <class T>
BotInput::Hits<T> BotInput::ScanFor(lb::LayerMask mask) {
  Hits<T> hits;
  const int found = Scan(mask);
  for (int i = 0; i < found; ++i) {
    lb::GameObject& object = colliders[static_cast<std::size_t>(i)]->gameObject();
    if (!MatchesColour(object)) continue;
    if (T* typed = object.GetComponent<T>()) hits.Add(typed);
  }
  return hits;
}

template <class T>
T* BotInput::ScanForClosest(lb::LayerMask mask) {
  T* closest = nullptr;
  float closestSqr = 0.0f;
  const int found = Scan(mask);
  for (int i = 0; i < found; ++i) {
    lb::GameObject& object = colliders[static_cast<std::size_t>(i)]->gameObject();
    if (!MatchesColour(object)) continue;
    T* typed = object.GetComponent<T>();
    if (!typed) continue;
    const float sqr = SqrDistanceTo(*typed);
    if (!closest || sqr < closestSqr) {
      closest = typed;
      closestSqr = sqr;
    }
  }
  return closest;
}

template <class T>
BotInput::Hits<T> BotInput::ScanForClosestOrdered(lb::LayerMask mask) {
  Hits<T> hits = ScanFor<T>(mask);
  // Insertion sort: stable, so equal distances keep hit order, and in place.
  for (std::size_t i = 1; i < hits.size(); ++i) {
    const float sqr = SqrDistanceTo(*hits[i]);
    std::size_t to = i;
    while (to > 0 && SqrDistanceTo(*hits[to - 1]) > sqr) --to;
    if (to != i) hits.MoveEarlier(i, to);
  }
  return hits;
}

}  // namespace lb::game
