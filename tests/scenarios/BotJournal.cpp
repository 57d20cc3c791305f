/*
 * Writes down what the bots do as one flat list of entries, fed from two sources. Bus events are
 * entered while they are published; the rest comes from Observe, which compares each bot with what
 * was remembered of it a frame earlier. Construct the journal first, call Begin once the level is
 * loaded, then Observe after each frame. Until Begin has run, nothing is recorded. Story turns
 * part of the list into readable lines.
 */
#include "BotJournal.h"

#include <algorithm>
#include <limits>

#include "RaceJournal.h"
#include "bots/BotCanonState.h"
#include "bots/BotInput.h"
#include "app/RaceEvents.h"
#include "core/EventManager.h"
#include "core/KelMessageBus.h"
#include "core/LumLevelEvents.h"
#include "platform/lifecycle/World.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "player/BodyBackpack.h"
#include "player/CanonController.h"
#include "race/Bridge.h"
#include "race/ColorRegistryContainer.h"
#include "race/Destructible.h"
#include "race/Portal.h"
#include "race/StageManager.h"

namespace lb::testing {
namespace {

constexpr float kTeleportJump = 5.0f;  // m in one frame: nothing walks that fast
constexpr float kArrived = 1.0f;       // m from the teleport point

// Accepts null, so an entry can still be written when the object an event names no longer exists.
std::string PathOf(const lb::Component* component) {
  return component ? RaceJournal::PathOf(component->gameObject()) : "(gone)";
}

// ObserveBot compares this text with BotCanonState::TypeName(), so it must stay the plain type
// name.
std::string StateOf(const game::BotInput& brain) {
  const game::BotState* current = brain.StateMachine().current();
  return current ? std::string(current->typeName()) : "none";
}

// Degrees between the cannon's heading and the flat direction from it to the target.
float AimError(const game::CanonController& cannon, const game::Destructible& target) {
  // The height difference is dropped: a target 3 m to the side, 3 m ahead and 2 m up gives (3, 0,
  // 3), which is 45 degrees off a cannon facing along z.
  const lb::Vec3 to = target.transform().position() - cannon.transform().position();
  return lb::Vec3::Angle(cannon.transform().forward(), lb::Vec3{to.x, 0.0f, to.z});
}

}  // namespace

// Subscribes the opening handler now and keeps the closing one for Begin. The brackets nest
// correctly because handlers run in the order they subscribed.
template <class Event, class Describe>
void BotJournal::Watch(Describe describe) {
  game::KelMessageBus::OnEvent<Event>()
      .Subscribe([this, describe](const Event& e) { Open(std::string(game::RaceEvent<Event>::kName) + describe(e)); })
      .AddTo(subscriptions_);
  // Wrapped in a plain function because the event type is known here but not in Begin.
  closers_.push_back([this] {
    game::KelMessageBus::OnEvent<Event>().Subscribe([this](const Event&) { Close(); }).AddTo(subscriptions_);
  });
}

BotJournal::BotJournal() {
  const auto nothing = [](const auto&) { return std::string(); };
  // The parameter is a const reference, so its type is decayed before it can select the RaceEvent
  // entry. The leading space separates the path from the event's name.
  const auto subject = [](const auto& e) {
    return " " + PathOf(game::RaceEvent<std::decay_t<decltype(e)>>::Subject(e).get());
  };
  Watch<game::LumLevelEvents::OnStart>(nothing);
  Watch<game::EventManager::OnDestructibleDestroyed>(subject);
  Watch<game::EventManager::OnPassDestroyed>(subject);
  Watch<game::EventManager::OnBotReachedEnd>(subject);
  Watch<game::EventManager::OnBotWin>(subject);
  Watch<game::EventManager::OnPlayerReachedEnd>(nothing);
  Watch<game::EventManager::OnPlayerWin>(nothing);
  Watch<game::EventManager::OnLevelEndEvent>(nothing);
  Watch<game::LumLevelEvents::OnFail>(nothing);
  Watch<game::LumLevelEvents::OnSuccess>(nothing);
  Watch<game::LumLevelEvents::OnEnd>(nothing);
  // Before any other handler of the failure.
  game::KelMessageBus::OnEvent<game::LumLevelEvents::OnFail>()
      .Subscribe([this](const game::LumLevelEvents::OnFail&) {
        // Before Begin there are no watched bots, and the snapshot would be empty.
        if (begun_) TakeSnapshot("OnFail");
      })
      .AddTo(subscriptions_);
}

// The handlers write to the journal's vectors. As the first data member, subscriptions_ would
// otherwise be destroyed after them.
BotJournal::~BotJournal() { subscriptions_.Dispose(); }

// Call once, after the level has loaded. The order matters: win snapshots subscribe before the
// closing handlers, and begun_ is set after both, so an event opened from then on also has its
// closer.
void BotJournal::Begin() {
  // After the bots' own handlers: how the end left them, inside the brackets that close next.
  game::KelMessageBus::OnEvent<game::EventManager::OnBotWin>()
      .Subscribe([this](const game::EventManager::OnBotWin&) { TakeSnapshot("OnBotWin"); })
      .AddTo(subscriptions_);
  game::KelMessageBus::OnEvent<game::EventManager::OnPlayerWin>()
      .Subscribe([this](const game::EventManager::OnPlayerWin&) { TakeSnapshot("OnPlayerWin"); })
      .AddTo(subscriptions_);
  for (const auto& close : closers_) close();
  closers_.clear();
  begun_ = true;

  lb::World& world = lb::World::Current();
  std::vector<game::BotInput*> brains;
  world.FindObjectsOfType(brains, true);  // the referee holds the brains off until the start
  for (game::BotInput* brain : brains) {
    WatchedBot& bot = bots_.emplace_back();
    // The present values become the baseline, so the first Observe reports changes and not the
    // starting state. The stage keeps its default of 0, where the bots start.
    bot.brain = brain;
    bot.name = brain->gameObject().name();
    bot.state = StateOf(*brain);
    bot.carried = brain->Backpack() ? brain->Backpack()->BombCount() : 0;
    bot.position = brain->transform().position();
  }
  // Sorting by name makes the order of entries independent of the order in which the world returns
  // its objects.
  std::sort(bots_.begin(), bots_.end(), [](const WatchedBot& a, const WatchedBot& b) { return a.name < b.name; });

  std::vector<game::Bridge*> bridges;
  world.FindObjectsOfType(bridges);
  for (game::Bridge* bridge : bridges) {
    const lb::Collider* surface = bridge->GetComponent<lb::Collider>();
    // Without a collider the bridge's own position has to serve as its end.
    const float farEnd = surface ? surface->bounds().max().z : bridge->transform().position().z;
    bridges_.push_back({bridge, PathOf(bridge), farEnd});
  }
  std::vector<game::Portal*> portals;
  world.FindObjectsOfType(portals);
  for (const game::Portal* portal : portals) teleportPoints_.push_back(portal->teleportPoint);
}

// The event is entered at the current depth, and what follows goes one deeper. If handling one
// event publishes another, the depths read 0, 1 for the openings and 1, 0 for the ends.
void BotJournal::Open(std::string subject) {
  if (!begun_) return;
  Record(Kind::Event, nullptr, std::move(subject)).depth = depth_;
  ++depth_;
}

void BotJournal::Close() {
  // At depth 0 there is no opening to match, as when Begin runs while an event is being handled.
  if (!begun_ || depth_ == 0) return;
  --depth_;
  Record(Kind::EventEnd, nullptr, "").depth = depth_;
}

void BotJournal::TakeSnapshot(std::string event) {
  Snapshot& snapshot = snapshots_.emplace_back();
  snapshot.event = std::move(event);
  snapshot.frame = lb::World::Current().time().frameCount();
  // A destroyed bot stays in the list as "(gone)", so every snapshot has one view for each watched
  // bot.
  for (const WatchedBot& bot : bots_) {
    const game::BotInput* brain = bot.brain.get();
    snapshot.bots.push_back({bot.name, brain ? StateOf(*brain) : "(gone)", brain && brain->enabled()});
  }
}

// The returned reference holds until the next entry is added, because the vector may then move its
// contents. Callers fill in extra fields at once.
BotJournal::Entry& BotJournal::Record(Kind kind, const WatchedBot* bot, std::string subject) {
  const lb::Time& time = lb::World::Current().time();
  Entry& entry = entries_.emplace_back();
  entry.kind = kind;
  // Bus events are entered while their frame is running, so the counter is right for them as it
  // stands.
  entry.frame = time.frameCount();
  // Entries of the per-frame look are taken after the frame, whose counter has moved on.
  if (kind != Kind::Event && kind != Kind::EventEnd) entry.frame -= 1;
  entry.realTime = time.unscaledTimeAsDouble();
  entry.depth = depth_;
  if (bot) entry.bot = bot->name;
  entry.subject = std::move(subject);
  return entry;
}

void BotJournal::Observe() {
  for (WatchedBot& bot : bots_) ObserveBot(bot);
}

// Each check compares the bot with its remembered values and then updates them. Keep the order:
// shots need the previous state, and teleports and crossings need the previous position. A
// destroyed bot is skipped.
void BotJournal::ObserveBot(WatchedBot& bot) {
  game::BotInput* brain = bot.brain.get();
  if (!brain) return;

  // Measured in the frame the bot takes its stand (from then on the spot turns with the cannon);
  // an aimed cannon may fire in that very frame.
  const game::BotCanonState* firing = brain->CanonState();
  const bool atCannon = firing && firing->enabled() && firing->Firing();
  // Recorded on arrival alone; the flag drops when the bot leaves, so the next stand is entered
  // again.
  if (atCannon && !bot.atCannon) {
    const game::CanonController* cannon = firing->Cannon();
    // A missing cannon or spot gives an infinite distance, which cannot be mistaken for standing
    // exactly on the spot.
    const lb::Transform* spot = cannon ? cannon->CharacterPosition() : nullptr;
    Record(Kind::AtCannon, &bot, PathOf(cannon)).spot =
        spot ? lb::Vec3::Distance(brain->transform().position(), spot->position())
             : std::numeric_limits<float>::infinity();
  }
  bot.atCannon = atCannon;

  // Shots first: the state may already have moved on from the cannon in the frame of the last one.
  const int carried = brain->Backpack() ? brain->Backpack()->BombCount() : 0;
  // bot.state is still the state seen a frame ago. Balls that disappear in another state are not
  // counted as shots.
  if (carried < bot.carried && bot.state == game::BotCanonState::TypeName()) {
    game::StageManager* stages = game::StageManager::Instance();
    const auto* cannon =
        stages ? dynamic_cast<const game::CanonController*>(stages->GetCanonController(*brain)) : nullptr;
    const game::Pass* pass = stages ? stages->GetPass(*brain) : nullptr;
    const game::Destructible* target = pass ? pass->FirstSolidDestructible() : nullptr;
    Entry& shot = Record(Kind::Shot, &bot, PathOf(cannon));
    // Going from 5 balls to 3 within a frame makes one entry with value 2. Balls gained and lost
    // in the same frame show up as the net change.
    shot.value = bot.carried - carried;
    // Without a cannon or target the aim is 180 degrees, the worst possible, so it cannot look
    // like a good shot.
    shot.aim = cannon && target ? AimError(*cannon, *target) : 180.0f;
  } else if (carried > bot.carried) {
    Record(Kind::Collect, &bot, "").value = carried - bot.carried;
  }
  bot.carried = carried;

  if (std::string state = StateOf(*brain); state != bot.state) {
    Record(Kind::State, &bot, state);
    bot.state = std::move(state);
  }

  if (const game::StageManager* stages = game::StageManager::Instance()) {
    if (const int stage = stages->BotStageIndex(*brain); stage != bot.stage) {
      Record(Kind::Stage, &bot, "").value = stage;
      bot.stage = stage;
    }
  }

  const lb::Vec3 position = brain->transform().position();
  if (lb::Vec3::Distance(position, bot.position) > kTeleportJump) {
    float distance = 0;
    // With no teleport points the name is empty and the distance infinite, which leaves the flag
    // false.
    std::string point = RaceJournal::NearestOf(teleportPoints_, position, distance);
    Record(Kind::Teleport, &bot, std::move(point)).flag = distance < kArrived;
  }
  game::ColorRegistryContainer* colours = game::ColorRegistryContainer::Instance();
  for (const WatchedBridge& bridge : bridges_) {
    const game::Pass* pass = bridge.bridge.get();
    // A bot is checked against bridges of a matching colour; destroyed bridges are passed over.
    if (!pass || !colours || !colours->IsMatch(pass->gameObject(), brain->gameObject())) continue;
    // The race runs towards growing z. With the far end at 40, a step from 39.8 to 40.1 counts,
    // and so does one from exactly 40.
    if (bot.position.z <= bridge.farEnd && position.z > bridge.farEnd) {
      // Each pair of bot and bridge is entered once, even if the bot steps back and crosses the
      // line again.
      const std::string key = bot.name + " " + bridge.path;
      if (std::find(crossed_.begin(), crossed_.end(), key) != crossed_.end()) continue;
      crossed_.push_back(key);
      Record(Kind::Crossed, &bot, bridge.path);
    }
  }
  bot.position = position;
}

std::vector<std::string> BotJournal::botNames() const {
  std::vector<std::string> names;
  for (const WatchedBot& bot : bots_) names.push_back(bot.name);
  return names;
}

std::vector<std::string> BotJournal::Story() const {
  std::vector<std::string> story;
  for (const Entry& e : entries_) {
    // Two spaces for each level of nesting: frame 12 at depth 2 starts with "12: " and four more
    // spaces.
    const std::string at = std::to_string(e.frame) + ": " + std::string(static_cast<std::size_t>(2 * e.depth), ' ');
    switch (e.kind) {
      case Kind::Event: story.push_back(at + e.subject); break;
      case Kind::Stage: story.push_back(at + e.bot + " on stage " + std::to_string(e.value)); break;
      case Kind::Crossed: story.push_back(at + e.bot + " crossed " + e.subject); break;
      case Kind::Teleport: story.push_back(at + e.bot + " teleported to " + e.subject); break;
      // Event ends, states, collected balls, cannon stands and shots are left out; the indentation
      // already shows where an event ends.
      default: break;
    }
  }
  return story;
}

}  // namespace lb::testing
