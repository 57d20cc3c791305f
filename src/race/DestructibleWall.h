#pragma once

#include <string_view>

#include "platform/scene/Ref.h"
#include "race/Destructible.h"

namespace lb {
class Collider;
}

namespace lb::game {

// A wall of small pieces: each hit before the last breaks off its highest remaining pieces,
// which fly off and shrink away; the final hit breaks off the rest and opens the way.
class DestructibleWall : public Destructible {
 public:
  std::string_view typeName() const override { return "DestructibleWall"; }

  static constexpr double kShrinkDelaySeconds = 0.5;
  static constexpr double kShrinkSeconds = 0.2;

  lb::Collider* WallCollider() const { return collider.get(); }

 protected:
  void OnCreated() override;
  void Destruct(lb::Vec3 position, float radius) override;
  void DestructAll(lb::Vec3 position, float radius) override;

  lb::Ref<lb::Collider> collider;  // what bombs and racers meet; the pieces have none

 private:
  // Gives the piece a free body, pushes it away from the blast with a force drawn from
  // [minForce, maxForceExclusive) and shrinks it away, destroying it afterwards if asked.
  void BreakOff(Piece& piece, int minForce, int maxForceExclusive, lb::Vec3 position, float radius,
                bool destroyWhenShrunk);
};

// The wall at the finish: its fall ends the level.
class DestructibleCastle : public DestructibleWall {
 public:
  std::string_view typeName() const override { return "DestructibleCastle"; }

 protected:
  void DestructAll(lb::Vec3 position, float radius) override;
};

}  // namespace lb::game
