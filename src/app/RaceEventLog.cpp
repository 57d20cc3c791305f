/*
 * Turns race events from the bus into text lines on a stream held by reference, which must outlive
 * the log. The constructor subscribes the handlers; for a logged event a describe function builds
 * the key=value fields, and Write puts the event's name before them and the time after. Stages and
 * bots are looked up in the current world as the event arrives, so the only level data kept is the
 * start time. A level load resets that time and lifts the mute.
 */
#include "app/RaceEventLog.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <vector>

#include "app/RaceEvents.h"
#include "core/EventManager.h"
#include "core/KelMessageBus.h"
#include "core/LumLevelEvents.h"
#include "level/LumLevelScene.h"
#include "platform/lifecycle/World.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/ObjectPath.h"
#include "platform/scene/Transform.h"
#include "race/ColorType.h"
#include "race/Destructible.h"
#include "race/DestructibleCharacter.h"
#include "race/Pass.h"
#include "race/RaceParticipants.h"
#include "race/Stage.h"
#include "race/StageManager.h"

namespace lb::game {

namespace {

// A value stays one word on the line: quoted when it would not.
std::string Word(const std::string& text) {
  // An empty value is quoted as well, so a key is never followed by nothing. Inside the quotes,
  // quote marks and backslashes are escaped: Wall "A" becomes "Wall \"A\"".
  const bool plain = !text.empty() && text.find_first_of(" \t\"=\\") == std::string::npos;
  if (plain) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

// The space comes before the key, so fields can be chained and set straight after the event name.
// Values go in as given; free text has to pass through Word first.
void Add(std::string& fields, std::string_view key, const std::string& value) {
  fields += fmt::format(" {}={}", key, value);
}

// The level's stage manager if it has one; never creates one.
StageManager* Stages() { return lb::World::Current().FindObjectOfType<StageManager>(); }

// Places count from zero. A null stage gives none instead of matching an empty entry in the list.
std::optional<int> PlaceOf(const StageManager& stages, const Stage* stage) {
  const auto& all = stages.Stages();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (stage && all[i].get() == stage) return static_cast<int>(i);
  return std::nullopt;
}

// The pass lists of the stages decide first, and the first stage listing the pass wins. Only a
// pass that no stage lists is placed by the Stage above it in the scene.
std::optional<int> StageOfPass(const Pass& pass) {
  StageManager* stages = Stages();
  if (!stages) return std::nullopt;
  const auto& all = stages->Stages();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (!all[i]) continue;
    for (const auto& listed : all[i]->stageData.passes)
      if (listed.get() == &pass) return static_cast<int>(i);
  }
  return PlaceOf(*stages, pass.gameObject().GetComponentInParent<Stage>());
}

// Same order as StageOfPass, one level deeper: the part is matched by address among the
// destructibles of each listed pass, then by the Stage above it.
std::optional<int> StageOfDestructible(const Destructible& destructible) {
  StageManager* stages = Stages();
  if (!stages) return std::nullopt;
  const auto& all = stages->Stages();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (!all[i]) continue;
    for (const auto& pass : all[i]->stageData.passes) {
      if (!pass) continue;
      const auto& parts = pass->Destructibles();
      if (std::any_of(parts.begin(), parts.end(), [&](const auto& d) { return d.get() == &destructible; }))
        return static_cast<int>(i);
    }
  }
  return PlaceOf(*stages, destructible.gameObject().GetComponentInParent<Stage>());
}

void AddStage(std::string& fields, std::optional<int> stage) {
  if (stage) Add(fields, "stage", std::to_string(*stage));
}

// key=<path> color=<colour>, or key=none for an object already gone.
void AddObject(std::string& fields, std::string_view key, const lb::GameObject* object) {
  if (!object) {
    Add(fields, key, "none");
    return;
  }
  Add(fields, key, Word(lb::ObjectPath(*object)));
  // No color field means no ColorType was found; color=unknown means there is one, but its value
  // has no name.
  if (auto color = ColorNameOf(*object)) Add(fields, "color", std::string(*color));
}

std::string DescribeDestructible(std::string_view key, const Destructible* destructible) {
  std::string fields;
  AddObject(fields, key, destructible ? &destructible->gameObject() : nullptr);
  if (destructible) AddStage(fields, StageOfDestructible(*destructible));
  return fields;
}

std::string DescribeBot(const lb::Ref<BotInput>& bot, bool withStage) {
  BotInputBase* racer = FindRacer(bot);
  std::string fields;
  AddObject(fields, "bot", racer ? &racer->gameObject() : nullptr);
  // The stage is asked for only once a racer is found, because BotStageIndex needs the live
  // component.
  if (racer && withStage)
    if (StageManager* stages = Stages()) AddStage(fields, stages->BotStageIndex(*racer));
  return fields;
}

}  // namespace

// The event holds a BotInput, while the scene path and stage need the BotInputBase, so every racer
// in the world is asked for its AsBotInput() and compared. Returning early on an empty reference
// keeps it from matching a racer whose own is empty.
BotInputBase* FindRacer(const lb::Ref<BotInput>& bot) {
  if (!bot) return nullptr;
  std::vector<BotInputBase*> racers;
  lb::World::Current().FindObjectsOfType(racers, true);
  for (BotInputBase* racer : racers)
    if (racer->AsBotInput() == bot) return racer;
  return nullptr;
}

std::optional<std::string_view> ColorNameOf(const lb::GameObject& object) {
  const ColorType* color = object.GetComponentInParent<ColorType>();
  if (!color) return std::nullopt;
  const std::string_view name = ToString(color->Value());
  return name.empty() ? std::optional<std::string_view>("unknown") : name;
}

// The describe function is copied into the handler and runs even while muted, as only Write checks
// the mute. An Event without a RaceEvent specialisation does not compile.
template <class Event, class Describe>
void RaceEventLog::Log(Describe describe) {
  KelMessageBus::OnEvent<Event>()
      .Subscribe([this, describe](const Event& ev) { Write(RaceEvent<Event>::kName, describe(ev)); })
      .AddTo(subscriptions_);
}

RaceEventLog::RaceEventLog(std::ostream& out) : out_(out) {
  using E = EventManager;
  using L = LumLevelEvents;
  auto nothing = [](const auto&) { return std::string(); };

  // Subscribed ahead of the OnLoad line below and relies on handlers running in that order: the
  // clock and the mute must be reset first, or the load line would be dropped or timed against the
  // previous level.
  KelMessageBus::OnEvent<L::OnLoad>()
      .Subscribe([this](const L::OnLoad&) {
        levelStart_ = lb::World::Current().time().unscaledTimeAsDouble();
        muted_ = false;
      })
      .AddTo(subscriptions_);
  Log<L::OnLoad>([](const L::OnLoad& ev) {
    std::string fields;
    const LumLevelScene* level = ev.LevelScene;
    Add(fields, "level", level ? std::to_string(level->LevelIndex()) : "none");
    if (level) Add(fields, "scene", Word(level->Name()));
    return fields;
  });
  Log<L::OnStart>(nothing);

  Log<E::OnDestructibleDestroyed>(
      [](const E::OnDestructibleDestroyed& ev) { return DescribeDestructible("obj", ev.Obj.get()); });
  Log<E::OnCharacterDestroyed>(
      [](const E::OnCharacterDestroyed& ev) { return DescribeDestructible("character", ev.character.get()); });
  Log<E::OnPassDestroyed>([](const E::OnPassDestroyed& ev) {
    std::string fields;
    const Pass* pass = ev.pass.get();
    AddObject(fields, "pass", pass ? &pass->gameObject() : nullptr);
    if (pass) AddStage(fields, StageOfPass(*pass));
    return fields;
  });
  Log<E::OnBotReachedEnd>([](const E::OnBotReachedEnd& ev) { return DescribeBot(ev.bot, true); });
  Log<E::OnBotWin>([](const E::OnBotWin& ev) { return DescribeBot(ev.bot, false); });
  // The stage is not taken from the event but from the stage manager, as it stands when the
  // handler runs.
  Log<E::OnPlayerReachedEnd>([](const E::OnPlayerReachedEnd&) {
    std::string fields;
    if (StageManager* stages = Stages()) AddStage(fields, stages->PlayerStageIndex());
    return fields;
  });
  Log<E::OnPlayerWin>(nothing);
  Log<E::OnLevelEndEvent>(nothing);

  Log<L::OnSuccess>(nothing);
  Log<L::OnFail>(nothing);
}

// The handlers capture this, so they are dropped before any member they use is destroyed.
RaceEventLog::~RaceEventLog() { subscriptions_.Dispose(); }

// Before the first load levelStart_ is 0, so times are then the world's own clock. With a load at
// 3.50, an event at 15.85 is written as time=12.35.
void RaceEventLog::Write(std::string_view name, const std::string& fields) {
  if (muted_) return;
  const double seconds = lb::World::Current().time().unscaledTimeAsDouble() - levelStart_;
  out_ << fmt::format("event {}{} time={:.2f}\n", name, fields, seconds);
}

}  // namespace lb::game
