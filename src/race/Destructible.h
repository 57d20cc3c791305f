#pragma once

#include <string_view>
#include <vector>

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lb {
class Rigidbody;
class Transform;
}  // namespace lb

namespace lb::game {

// An obstacle that falls after a fixed number of bomb hits, breaking a share of itself at each
// hit before the last. The final hit announces the destruction on the bus, once. Colour
// filtering has already happened in the bomb.
class Destructible : public lb::Component {
 public:
  std::string_view typeName() const override { return "Destructible"; }

  // One direct child of the object, in child order, and whether it has been broken off.
  struct Piece {
    lb::Ref<lb::Transform> transform;
    bool brokenOff = false;
    lb::Ref<lb::Rigidbody> spareBody;  // a wall piece's own: made switched off, switched on when it breaks off
  };

  int amountCanonballsToDestroyThisObject = 10;  // level data: hits that destroy the object, >= 1

  bool Destroyed() const { return destroyed; }
  int Count() const { return count; }
  int AmountOfNeedToDestroyPieces() const { return amountOfNeedToDestroyPieces; }
  const std::vector<Piece>& Pieces() const { return pieces; }

  // A bomb's hit: `position` in world space, `radius` of its blast. Ignored once destroyed.
  virtual void DestructRadius(lb::Vec3 position, float radius);

  void Awake() final { OnCreated(); }

 protected:
  Destructible() = default;

  // Collects the pieces; subclasses extend it and run this first.
  virtual void OnCreated();
  // A hit before the last.
  virtual void Destruct(lb::Vec3 position, float radius) = 0;
  // The final hit.
  virtual void DestructAll(lb::Vec3 position, float radius) = 0;

  // Insertion order is the order in which hits break pieces off.
  std::vector<Piece> pieces;
  int amountOfNeedToDestroyPieces = 0;  // pieces one partial hit breaks off
  int count = 0;                        // hits taken so far

 private:
  bool destroyed = false;
};

}  // namespace lb::game
