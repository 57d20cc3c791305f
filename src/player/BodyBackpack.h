#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/data/TemplateRef.h"
#include "platform/debugdraw/DebugDraw.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/routine/Routine.h"
#include "platform/routine/RoutineService.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/scenes/LayerMask.h"
#include "race/Pool.h"

namespace lb {
class Collider;
}

namespace lb::game {

// The cannonballs a racer carries, stacked in pairs on its back. Every frame it takes the nearest
// collectable ball within reach if that one has the racer's colour, hides it and flies a carried
// copy onto the back; shots spend the stack from the top. Carried copies come from a pool of the
// racer's colour ("Prefabs/BackpackBombs/<Colour>"); the racer must carry a ColorType.
class BodyBackpack : public lb::Component, public lb::DebugDrawHandler {
 public:
  static constexpr std::string_view TypeName() { return "BodyBackpack"; }
  std::string_view typeName() const override { return TypeName(); }

  static constexpr int kPoolSize = 50;
  static constexpr int kScanSlots = 5;
  // Euler (270, 0, 180): the ball model's forward axis points up, its up axis forward.
  static const lb::Quat kCarriedRotation;

  int BombCount() const { return static_cast<int>(slotItemList.size()); }
  bool IsEmpty() const { return BombCount() == 0; }

  // Spends the top ball, still flying or seated; nothing when empty.
  void RemoveBomb() { RemoveItem(); }
  // A ball out of nowhere, popped straight onto the stack.
  void AddBomb() { AddItem(); }
  // As if the racer had collected `from`.
  void AddBombFrom(lb::GameObject& from) { AddItemFrom(from); }

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;
  // Blue: where the stack starts and the sphere balls are picked up from.
  void OnDrawDebug() override;

  // Level data.
  lb::Ref<lb::Transform> backpackParent;  // anchor on the back the stack is built under
  lb::Vec3 backpackPosition{};            // offset of the stack; only x and z are used
  float spacing = 0.03f;                  // half the gap within a pair, half a layer's height; local units
  float pickupDistance = 2.0f;            // m, radius of the pick-up sphere
  lb::LayerMask interactionLayer;         // where collectable balls lie

 private:
  // A ball flying onto the back.
  struct Flight {
    lb::Ref<lb::GameObject> ball;
    lb::Vec3 localPosition;  // its seat, in the anchor's space
    float time = 0.0f;       // progress: 1 / kFlightSpeed ends the flight wherever the ball is
  };

  void AddItem();
  void AddItemFrom(lb::GameObject& obj);
  void RemoveItem();
  // A spent ball has shrunk away: back to the pool.
  void OnShrunk(lb::GameObject& ball);
  // Every ball flying onto the back, moved once at the end of each frame: one routine for the
  // backpack's life rather than one per pick-up, whose coroutine frame would be allocated.
  lb::Routine FlyBalls();
  // Moves a flying ball towards its seat; true once it is seated.
  bool AdvanceFlight(Flight& flight);
  // Where the n-th ball (from 0) sits in the anchor's space.
  lb::Vec3 StackPosition(int n) const;
  // The level's anchor, else the racer itself (reported when created).
  lb::Transform& Anchor() const { return backpackParent ? *backpackParent : transform(); }

  lb::TemplateRef holoBombTemplate;
  std::vector<lb::Ref<lb::GameObject>> slotItemList;  // a stack: the back is the top
  std::vector<Flight> flights;                        // in pick-up order
  lb::RoutineHandle flying;
  // Spent balls still shrinking; their tweens call back into this backpack, so they end with it.
  std::vector<lb::Ref<lb::GameObject>> shrinking;
  std::unique_ptr<Pool> pool;                            // none when the colour or template was missing
  std::array<lb::Collider*, kScanSlots> hitColliders{};  // scan results, valid only during the scan
};

}  // namespace lb::game
