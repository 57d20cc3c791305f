#pragma once

#include <string_view>

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lb::game {

class DrawTrajectory;

}  // namespace lb::game

namespace lb {
class VirtualCamera;
}

namespace lb::game {

// Sits on a cannon's virtual camera. While the cannon's flight path is shown it moves the camera
// to see the whole path from above, behind and a little to one side, so that the arc reads as an
// arc and its landing shows on screen; seen from straight behind the path is a vertical line. It can
// keep the lanes beside the cannon in view as well, so that the rivals show. With no path it rests
// where the level put it.
class CannonCamera : public lb::Component {
 public:
  static constexpr std::string_view TypeName() { return "CannonCamera"; }
  std::string_view typeName() const override { return TypeName(); }

  void Awake() override;
  // After the cannon has drawn this frame's path, before the camera system places the view.
  void LateUpdate() override;

  // Level data.
  lb::Vec3 viewDirection{0.45f, 1.0f, -0.9f};  // from the path to the camera, in the cannon's axes (right, up, forward)
  float margin = 1.4f;                         // the path fills 1/margin of the view, >= 1
  float minDistance = 9.0f;                    // m from the middle of the path
  float smoothTime = 0.3f;                     // s to get most of the way to a new framing
  // m to the cannon's right (negative: left) that stays in view too, level with the cannon, from
  // its foot to the landing: the rivals' lanes beside the player's. 0 frames the path alone.
  float lanesToRight = 0.0f;

 private:
  // From the path towards the camera, in world axes.
  lb::Vec3 Away() const;
  // Where the camera stands and looks to see `centre` from `distance`.
  void Place(lb::Vec3 centre, float distance);
  // The middle of the path and how far back the camera must be to see all of it.
  void Frame(lb::Vec3& centre, float& distance) const;

  lb::Ref<DrawTrajectory> path_;  // on the cannon above
  lb::Ref<lb::VirtualCamera> camera_;
  lb::Vec3 restPosition_{};  // local pose from the level
  lb::Quat restRotation_{};
  bool framing_ = false;
  lb::Vec3 centre_{};
  float distance_ = 0.0f;
};

}  // namespace lb::game
