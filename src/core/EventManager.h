#pragma once

#include <string_view>
#include <utility>

#include "core/LumLevelEvents.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lb::game {

class Destructible;
class DestructibleCharacter;
class Pass;
class BotInput;

}  // namespace lb::game

namespace lb {
class GameObject;
}

namespace lb::game {

// A component without data or behaviour that scopes the race events: EventManager::OnBotWin etc.
// The references in the events observe level objects and read as none once those are removed.
class EventManager : public lb::Component {
 public:
  std::string_view typeName() const override;

  // A destructible reached its hit threshold (at most once per destructible).
  struct OnDestructibleDestroyed final : LumLevelEventBase {
    OnDestructibleDestroyed() = default;
    explicit OnDestructibleDestroyed(lb::Ref<Destructible> obj) : Obj(obj) {}
    lb::Ref<Destructible> Obj;
  };
  // A bomb's hit counted on a destructible, the final one too; for effects, nothing in the race
  // listens. `position` is the world point of the hit.
  struct OnDestructibleHit final : LumLevelEventBase {
    OnDestructibleHit() = default;
    OnDestructibleHit(lb::Ref<Destructible> obj, lb::Vec3 at, bool last) : Obj(obj), position(at), final(last) {}
    lb::Ref<Destructible> Obj;
    lb::Vec3 position{};
    bool final = false;
  };
  struct OnCharacterDestroyed final : LumLevelEventBase {
    OnCharacterDestroyed() = default;
    explicit OnCharacterDestroyed(lb::Ref<DestructibleCharacter> destroyed) : character(destroyed) {}
    lb::Ref<DestructibleCharacter> character;
  };
  // A pass has just opened.
  struct OnPassDestroyed final : LumLevelEventBase {
    OnPassDestroyed() = default;
    explicit OnPassDestroyed(lb::Ref<Pass> opened) : pass(opened) {}
    lb::Ref<Pass> pass;
  };
  // A bot reached the last stage.
  struct OnBotReachedEnd final : LumLevelEventBase {
    OnBotReachedEnd() = default;
    explicit OnBotReachedEnd(lb::Ref<BotInput> racer) : bot(racer) {}
    lb::Ref<BotInput> bot;
  };
  struct OnBotWin final : LumLevelEventBase {
    OnBotWin() = default;
    explicit OnBotWin(lb::Ref<BotInput> winner) : bot(winner) {}
    lb::Ref<BotInput> bot;
  };
  struct OnPlayerReachedEnd final : LumLevelEventBase {};
  struct OnPlayerWin final : LumLevelEventBase {};
  struct OnLevelEndEvent final : LumLevelEventBase {};

  // Moments of the race that only presentation (sound) listens to; nothing in the race reacts.
  // A racer stacked a collectable ball.
  struct OnBombCollected final : LumLevelEventBase {
    OnBombCollected() = default;
    explicit OnBombCollected(lb::Ref<lb::GameObject> collector) : racer(collector) {}
    lb::Ref<lb::GameObject> racer;
  };
  // A cannon launched a ball.
  struct OnCanonFired final : LumLevelEventBase {
    OnCanonFired() = default;
    explicit OnCanonFired(lb::Ref<lb::GameObject> fired) : canon(fired) {}
    lb::Ref<lb::GameObject> canon;
  };
};

}  // namespace lb::game
