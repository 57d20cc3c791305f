#pragma once

#include <string_view>

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"

namespace lb::game {

// The look of a wall piece as it breaks off: the piece's child that carries its mesh, flung away
// from the blast and tumbling for a moment while its piece shrinks. It only moves itself inside
// its piece, so the piece's body, which the physics world holds like every other, moves exactly
// as it would without it. Placed in the wall's data, disabled; enabled only while it flies.
class WallBrick final : public lb::Component {
 public:
  std::string_view typeName() const override { return "WallBrick"; }

  static constexpr float kSpeed = 5.0f;          // m/s at the strongest push
  static constexpr float kTumble = 400.0f;       // degrees per second at the strongest push
  static constexpr double kFlightSeconds = 1.0;  // longer than the piece's delay and shrink

  // Flies up and away from blast, faster for a strength nearer 1 (in (0, 1]).
  void Fling(lb::Vec3 blast, float strength);
  bool flying() const { return isActiveAndEnabled(); }

  void Update() override;

 private:
  lb::Vec3 velocity_;                    // in the piece's frame, m/s
  lb::Vec3 spinAxis_ = lb::Vec3::right;  // in the piece's frame
  float spinSpeed_ = 0.0f;               // degrees per second
  double elapsed_ = 0.0;
};

}  // namespace lb::game
