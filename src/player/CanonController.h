#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/camera/VirtualCamera.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/rx/Disposable.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "race/RaceParticipants.h"
#include "platform/scene/Transform.h"
#include "player/IController.h"
#include "race/Pool.h"

namespace lb::game {

class DrawTrajectory;

// A stage cannon. The player's input takes it over (its camera takes the view, the stick turns
// it and sets the power, a flight path is drawn); bots aim it directly. Either way each Fire
// launches one pooled ball, at most one per fireDelay of game time.
class CanonController : public CanonControllerBase, public IController {
 public:
  static constexpr std::string_view TypeName() { return "CanonController"; }
  std::string_view typeName() const override { return TypeName(); }

  // Camera priority while the cannon is operated, and after it was released.
  static constexpr int kOperatedPriority = 1000;
  static constexpr int kReleasedPriority = -1;
  // Real seconds between a take-over or release and its second half.
  static constexpr double kHandOverSeconds = 0.5;

  lb::Transform* CharacterPosition() const override { return characterPosition.get(); }
  bool Active() const override { return active; }
  bool IsGrounded() const override { return true; }
  // x of dir turns the cannon, y changes the power.
  void Move(lb::Vec3 dir) override;
  // The camera takes the view now; the cannon takes input half a real second later.
  void Activate() override;
  // Input stops now; the camera and the path go half a real second later.
  void Deactivate() override;
  // True exactly when a ball left; does not depend on Active.
  bool Fire() override;

  // Turns towards a world direction at the turning rate; for bots.
  void Rotate(lb::Vec3 dir);

  float CurrentFirePower() const { return currentFirePower; }
  bool CanFire() const { return canFire; }
  lb::Vec3 InitialRotation() const { return initialRotation; }
  lb::VirtualCamera* VirtualCamera() const { return virtualCamera.get(); }
  // None when the cannon has no colour or its ball template is missing.
  const Pool* CanonBallPool() const { return canonBallPool.get(); }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  lb::Ref<lb::Transform> firePoint;          // level data: shots appear here, along its forward axis
  lb::Ref<lb::Transform> characterPosition;  // level data: where the operating character stands
  float rotationSpeed = 1.0f;                // degrees per second per unit of stick; also the power rate
  float fireDelay = 0.5f;                    // seconds of scaled time between two shots
  float rotationLimit = 60.0f;               // degrees to either side of the initial heading
  lb::Vec2 powerRange{250.0f, 1000.0f};      // lowest (x) and highest (y) firing power
  int poolSize = 10;                         // balls made when the cannon is created

 private:
  // One fired ball, watched for the deactivation that ends its flight. The subscription stays
  // for the cannon's life, so firing a ball again subscribes nothing new.
  struct BallFlight {
    lb::Ref<lb::GameObject> ball;
    lb::Disposable whenDisabled;
    bool inFlight = false;  // set at the shot, cleared when the ball goes back to the pool
  };

  void LoadBalls();
  // m, of a ball as it flies: its collider's radius at the scale a shot gives it.
  float BallRadius() const;
  void AdjustPower(lb::Vec3 dir);
  void RotateToDirectionJoystick(lb::Vec3 dir);
  void RotateToDirection(lb::Vec3 dir);
  void ClampHeading();
  bool ShootCanonBall();
  void WatchFlight(lb::GameObject& ball);
  // The ball's entry, made with its subscription the first time.
  BallFlight& FlightOf(lb::GameObject& ball);
  void OnBallDisabled(std::size_t flight);

  bool active = false;
  lb::Ref<lb::VirtualCamera> virtualCamera;  // the first among the children
  lb::Ref<DrawTrajectory> drawTrajectory;    // on the same object
  bool canFire = true;
  std::unique_ptr<Pool> canonBallPool;
  lb::Vec3 initialRotation{};       // world Euler degrees at creation; y is the centre of the aim arc
  float currentFirePower = 0;       // within powerRange
  float canFireTimer = 0;           // time since level load at the last shot
  std::vector<BallFlight> flights;  // one per ball of the pool
};

}  // namespace lb::game
