/*
 * Keeps the story of the player's race. Bus events are entered from construction on, as they are
 * published; everything else is derived by Observe, which compares the world with the values
 * remembered from the last look. Begin takes the first set of those values once the level is
 * loaded, and Observe then runs after each frame. Some entries carry a flag telling whether the
 * surroundings were as expected at that moment, such as the camera and the player's body. PathOf
 * and NearestOf also serve BotJournal.
 */
#include "RaceJournal.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <set>

#include "app/RaceEvents.h"
#include "core/EventManager.h"
#include "core/KelMessageBus.h"
#include "core/LumLevelEvents.h"
#include "platform/lifecycle/World.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "player/BodyBackpack.h"
#include "player/BodyController.h"
#include "player/CanonController.h"
#include "player/PlayerInput.h"
#include "race/Bomb.h"
#include "race/Destructible.h"
#include "race/DestructibleWall.h"
#include "race/EndTrigger.h"
#include "race/Pass.h"
#include "race/Portal.h"
#include "race/StageManager.h"

namespace lb::testing {
namespace {

constexpr float kTeleportJump = 5.0f;  // m in one frame: nothing walks that fast
constexpr float kArrived = 1.0f;       // m from the teleport point
// The priority the finish camera must hold for the Finish entry to be flagged as correct.
constexpr int kFinishCameraPriority = 10000;

// The event's name and, with kNamesSubject, the path of what it names.
template <class Event, bool kNamesSubject = false>
void RecordEvent(lb::CompositeDisposable& subscriptions, std::function<void(std::string)> record) {
  game::KelMessageBus::OnEvent<Event>()
      .Subscribe([record](const Event& event) {
        std::string subject(game::RaceEvent<Event>::kName);
        // Decided at compile time, so events without a subject need no Subject function. If the
        // named object is gone, the bare event name is recorded.
        if constexpr (kNamesSubject)
          if (const auto& about = game::RaceEvent<Event>::Subject(event))
            subject += " " + RaceJournal::PathOf(about->gameObject());
        record(std::move(subject));
      })
      .AddTo(subscriptions);
}

}  // namespace

RaceJournal::RaceJournal() {
  auto record = [this](std::string subject) { Record(Kind::Event, std::move(subject)); };
  RecordEvent<game::LumLevelEvents::OnStart>(subscriptions_, record);
  RecordEvent<game::LumLevelEvents::OnSuccess>(subscriptions_, record);
  RecordEvent<game::LumLevelEvents::OnFail>(subscriptions_, record);
  RecordEvent<game::LumLevelEvents::OnEnd>(subscriptions_, record);
  RecordEvent<game::EventManager::OnPlayerReachedEnd>(subscriptions_, record);
  RecordEvent<game::EventManager::OnPlayerWin>(subscriptions_, record);
  RecordEvent<game::EventManager::OnBotReachedEnd>(subscriptions_, record);
  RecordEvent<game::EventManager::OnBotWin>(subscriptions_, record);
  RecordEvent<game::EventManager::OnLevelEndEvent>(subscriptions_, record);
  // These two add the object's path to the name, so a search with Has must include that path for
  // them.
  RecordEvent<game::EventManager::OnDestructibleDestroyed, true>(subscriptions_, record);
  RecordEvent<game::EventManager::OnPassDestroyed, true>(subscriptions_, record);
}

// The handlers capture the journal, so they have to be gone before it is.
RaceJournal::~RaceJournal() { subscriptions_.Dispose(); }

// Walks up through the parents and puts each name in front: a Gate inside Bridge inside Level
// becomes "Level/Bridge/Gate". Siblings with the same name share a path.
std::string RaceJournal::PathOf(const lb::GameObject& object) {
  std::string path = object.name();
  for (const lb::Transform* up = object.transform().parent(); up; up = up->parent())
    path = up->gameObject().name() + "/" + path;
  return path;
}

// Adds the entry at the end of the list. Observe and ObserveHits rely on this when they fill in
// further fields through entries_.back().
void RaceJournal::Record(Kind kind, std::string subject, int value, bool flag) {
  const lb::Time& time = lb::World::Current().time();
  Entry entry{kind, time.frameCount(), time.timeSinceLevelLoad(), time.unscaledTimeAsDouble(), std::move(subject)};
  entry.value = value;
  entry.flag = flag;
  // Derived entries are taken after the frame, whose counter has already moved on.
  if (kind != Kind::Event) entry.frame -= 1;
  entries_.push_back(std::move(entry));
}

// Compares the whole text, including a path if the event was recorded with one.
bool RaceJournal::Has(const std::string& event) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.kind == Kind::Event && e.subject == event; });
}

// Sets the baseline for Observe, so bombs already active, balls already carried and pieces already
// broken are not reported as news. Without a player, Observe records nothing.
void RaceJournal::Begin() {
  lb::World& world = lb::World::Current();
  player_ = world.FindObjectOfType<game::PlayerInput>();
  if (game::PlayerInput* player = player_.get()) {
    position_ = player->transform().position();
    if (game::BodyController* body = player->controller.get(); body && body->Backpack())
      carried_ = body->Backpack()->BombCount();
  }
  std::vector<game::Bomb*> bombs;
  // Inactive bombs are included, because a pooled bomb is inactive until it is fired.
  world.FindObjectsOfType(bombs, true);
  for (const game::Bomb* bomb : bombs) bombsActive_[bomb] = bomb->gameObject().activeInHierarchy();

  std::vector<game::Destructible*> destructibles;
  world.FindObjectsOfType(destructibles);
  for (game::Destructible* d : destructibles) {
    WatchedDestructible watched{d, PathOf(d->gameObject()), d->Count()};
    for (const game::Destructible::Piece& piece : d->Pieces()) {
      // Heights are taken now, while the pieces are in place; a piece that has been knocked off
      // may have moved by the time the hit is examined.
      watched.heights.push_back(piece.transform ? piece.transform->position().y : 0.0f);
      watched.broken.push_back(piece.brokenOff);
    }
    destructibles_.push_back(std::move(watched));
  }

  std::vector<game::Portal*> portals;
  world.FindObjectsOfType(portals);
  for (const game::Portal* portal : portals) teleportPoints_.push_back(portal->teleportPoint);
}

// The order matters. The ball count from before this frame is needed for both the take-over and
// the shots, and the operated cannon must be up to date before shots are given a name and before
// the finish is judged.
void RaceJournal::Observe() {
  game::PlayerInput* player = player_.get();
  if (!player) return;
  game::BodyController* body = player->controller.get();
  game::BodyBackpack* backpack = body ? body->Backpack() : nullptr;

  const int carried = backpack ? backpack->BombCount() : 0;
  if (carried > carried_) Record(Kind::Collect, "", carried - carried_);
  // A ball may leave in the frame of the take-over, so the count after the frame could already be
  // one too low.
  const int carriedBefore = carried_;
  carried_ = carried;

  game::CanonController* operated = player->interactiveController.get();
  // A direct change from one cannon to another gives a TakeOver without a Release in between.
  if (operated != operated_.get()) {
    if (operated) {
      const lb::VirtualCamera* camera = operated->VirtualCamera();
      const bool parked = body && !body->Active();
      const bool viewed = camera && camera->priority() == game::CanonController::kOperatedPriority;
      // Kept after the release, when the pointer is null but the Release entry and a late shot
      // still need the name.
      lastOperated_ = PathOf(operated->gameObject());
      // The flag asks for three things: balls to fire, the body switched off, and the cannon's
      // camera at the operating priority.
      Record(Kind::TakeOver, lastOperated_, carriedBefore, carriedBefore > 0 && parked && viewed);
    } else {
      Record(Kind::Release, lastOperated_);
    }
    operated_ = operated;
  }
  // The first ball may leave in the very frame of the take-over.
  if (const int shots = CountShots(); shots > 0) {
    Record(Kind::Shot, lastOperated_, shots);
    // Balls missing from the backpack, to be set against the shots counted from the bombs. Going
    // from 5 to 4 gives 1; if the count rose in the same frame, the result is held at 0.
    entries_.back().spent = std::max(0, carriedBefore - carried);
  }

  if (const game::StageManager* stages = lb::World::Current().FindObjectOfType<game::StageManager>()) {
    if (stages->PlayerStageIndex() != stage_) {
      stage_ = stages->PlayerStageIndex();
      // The flag is true when the player is on foot, with no cannon in use and the body active.
      // Milestones turns it into "walking" or "operating".
      Record(Kind::Stage, "", stage_, !operated && body && body->Active());
    }
  }

  const lb::Vec3 position = player->transform().position();
  if (lb::Vec3::Distance(position, position_) > kTeleportJump) {
    float distance = 0;
    std::string point = NearestTeleportPoint(position, distance);
    Record(Kind::Teleport, std::move(point), 0, distance < kArrived);
  }
  position_ = position;

  // The body is also switched off while a cannon is operated, so being parked without a cannon is
  // what marks the finish.
  const bool parked = body && !body->Active() && !operated;
  if (parked && !parked_) {
    // Looked up on the change to parked, so the finish is entered once for each stop. Without an
    // end trigger the path is empty and the flag false.
    const game::EndTrigger* finish = lb::World::Current().FindObjectOfType<game::EndTrigger>();
    const lb::VirtualCamera* camera = finish ? finish->vmCamera.get() : nullptr;
    const lb::ParticleSystem* confetti = finish ? finish->confetti.get() : nullptr;
    Record(Kind::Finish, finish ? PathOf(finish->gameObject()) : "", 0,
           camera && camera->priority() == kFinishCameraPriority && confetti && confetti->isPlaying());
  }
  parked_ = parked;

  ObserveHits();
}

// Counts bombs that have become active since the last call and remembers their present state. A
// second call in the same frame would therefore find none.
int RaceJournal::CountShots() {
  std::vector<game::Bomb*> bombs;
  lb::World::Current().FindObjectsOfType(bombs, true);
  int shots = 0;
  for (const game::Bomb* bomb : bombs) {
    const bool active = bomb->gameObject().activeInHierarchy();
    // An unknown bomb starts as inactive, so a new copy that is already active counts as a shot.
    // For a known bomb the stored value is left as it was.
    auto [known, added] = bombsActive_.try_emplace(bomb, false);
    // A pooled bomb comes out only to be fired; a copy made on demand comes out active.
    if (active && !known->second) ++shots;
    known->second = active;
  }
  return shots;
}

// Makes one entry for each destructible whose hit count has changed, so two hits in the same frame
// share an entry that holds the new count.
void RaceJournal::ObserveHits() {
  for (WatchedDestructible& watched : destructibles_) {
    const game::Destructible* d = watched.destructible.get();
    if (!d || d->Count() == watched.count) continue;
    watched.count = d->Count();
    const auto& pieces = d->Pieces();
    // Broken off by this hit, and the lowest of them against the highest piece still standing.
    int broken = 0;
    int standingBefore = 0;
    // The infinities settle the empty cases: with nothing left standing, any broken piece counts
    // as high enough.
    float lowestBroken = std::numeric_limits<float>::infinity();
    float highestStanding = -std::numeric_limits<float>::infinity();
    // Limited by both lists, since heights and broken flags exist for the pieces known at Begin.
    for (std::size_t i = 0; i < pieces.size() && i < watched.heights.size(); ++i) {
      // Uses the flag from before this hit, which is overwritten at the end of the loop body.
      if (!watched.broken[i]) ++standingBefore;
      if (pieces[i].brokenOff && !watched.broken[i]) {
        ++broken;
        lowestBroken = std::min(lowestBroken, watched.heights[i]);
      } else if (!pieces[i].brokenOff) {
        highestStanding = std::max(highestStanding, watched.heights[i]);
      }
      watched.broken[i] = pieces[i].brokenOff;
    }
    // The flag checks that pieces fall from the top. With heights 1, 2 and 3, losing 3 is right,
    // while losing 2 with 3 still standing is not. Equal heights pass, and so does a hit that
    // breaks nothing.
    Record(Kind::Hit, watched.path, watched.count, broken == 0 || lowestBroken >= highestStanding);
    Entry& hit = entries_.back();
    hit.broken = broken;
    // A wall's hit before the last takes its share, at least one piece while any stands; the last
    // takes the rest. A guard keeps its parts.
    if (dynamic_cast<const game::DestructibleWall*>(d)) {
      const bool final = watched.count >= d->amountCanonballsToDestroyThisObject;
      // With 10 pieces standing and a share of 3, three should fall; a share of 0 is raised to 1,
      // and with 2 standing a share of 3 is cut to 2. The last hit expects everything still
      // standing.
      hit.expected = final ? standingBefore : std::min(standingBefore, std::max(1, d->AmountOfNeedToDestroyPieces()));
    }
  }
}

// Returns the path of the closest point and its distance. An empty list gives an empty name and
// infinity, so callers that test for arrival get false. On a tie the earlier point wins.
std::string RaceJournal::NearestOf(const std::vector<lb::Ref<lb::Transform>>& points, lb::Vec3 position,
                                   float& distance) {
  std::string nearest;
  distance = std::numeric_limits<float>::infinity();
  for (const lb::Ref<lb::Transform>& point : points) {
    // A portal may have no teleport point set, and those references are stored as well.
    if (!point) continue;
    const float d = lb::Vec3::Distance(point->position(), position);
    if (d < distance) {
      distance = d;
      nearest = PathOf(point->gameObject());
    }
  }
  return nearest;
}

// Condenses the journal to its main steps in order, without frame numbers, so runs with different
// timing can be compared.
std::vector<std::string> RaceJournal::Milestones() const {
  std::vector<std::string> story;
  std::set<std::string> takenOver;
  for (const Entry& e : entries_) {
    switch (e.kind) {
      case Kind::Event: story.push_back(e.subject); break;
      case Kind::TakeOver:
        // The insertion succeeds the first time a path appears, so going back to the same cannon
        // is not told again.
        if (takenOver.insert(e.subject).second) story.push_back("take over " + e.subject);
        break;
      case Kind::Stage:
        story.push_back("stage " + std::to_string(e.value) + (e.flag ? " walking" : " operating"));
        break;
      case Kind::Teleport: story.push_back("teleported to " + e.subject); break;
      case Kind::Finish: story.push_back("finish"); break;
      // Collected balls, releases, shots and hits are left out.
      default: break;
    }
  }
  return story;
}

}  // namespace lb::testing
