// The peer benchmark scene, built with the engine as a game would build it, to compare a frame's
// cost with other engines': a ground box, 300 balls resting on it, four kinematic racers walking
// their lanes, four navigation agents walking between two targets; 60 frames and 50 physics
// steps a second.
//
//   peer_scene_bench [--frames N] [--radius R]
//
// runs 300 warm-up frames and then N measured ones (default 2000) with balls of radius R
// (default 0.25) and prints the wall time per measured frame. Its cost per frame under callgrind
// is the difference of two runs divided by the difference of their frames, e.g.
//   valgrind --tool=callgrind peer_scene_bench --frames 2000   (and --frames 1000)
//   (Ir of the first - Ir of the second) / 1000

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshBuildSource.h"
#include "platform/navigation/NavigationService.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace {

constexpr int kWarmUpFrames = 300;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kPhysicsStep = 1.0 / 50.0;
constexpr lb::Vec3 kGroundSize{40.0f, 1.0f, 80.0f};
constexpr int kBallColumns = 15;
constexpr int kBallRows = 20;
constexpr float kBallSpacing = 1.0f;  // m between centres: balls of 0.5 m touch
constexpr float kRacerSpeed = 8.0f;   // m/s
constexpr float kRacerTurn = 35.0f;   // m from the middle, where a racer turns back
constexpr float kLanes[4] = {-16.0f, -13.0f, 13.0f, 16.0f};

// A racer's body walking its lane, turning back at either end; kinematic, so only its moves
// push the balls.
class LaneWalker : public lb::Component {
 public:
  void FixedUpdate() override {
    lb::Rigidbody* body = GetComponent<lb::Rigidbody>();
    lb::Vec3 at = body->position();
    at.z += direction_ * kRacerSpeed * lb::World::Current().time().fixedDeltaTime();
    if (at.z > kRacerTurn || at.z < -kRacerTurn) {
      direction_ = -direction_;
      at.z = at.z > 0.0f ? kRacerTurn : -kRacerTurn;
    }
    body->MovePosition(at);
  }
  float direction_ = 1.0f;
};

// An agent walking to one target and, once there, back to the other.
class Shuttle : public lb::Component {
 public:
  void Start() override { GetComponent<lb::NavMeshAgent>()->SetDestination(targets_[next_]); }
  void Update() override {
    lb::NavMeshAgent& agent = *GetComponent<lb::NavMeshAgent>();
    if (agent.remainingDistance() > agent.stoppingDistance + 0.05f) return;
    next_ = 1 - next_;
    agent.SetDestination(targets_[next_]);
  }
  lb::Vec3 targets_[2];
  int next_ = 0;
};

void BuildScene(float ballRadius) {
  lb::World::Reset();
  lb::World& world = lb::World::Current();
  world.time().set_fixedDeltaTime(kPhysicsStep);

  lb::GameObject& ground = world.CreateGameObject("Ground");
  ground.transform().set_position({0.0f, -0.5f, 0.0f});
  ground.AddComponent<lb::BoxCollider>().set_size(kGroundSize);

  for (int i = 0; i < kBallColumns * kBallRows; ++i) {
    lb::GameObject& ball = world.CreateGameObject("Ball");
    const float x = (static_cast<float>(i % kBallColumns) - 0.5f * (kBallColumns - 1)) * kBallSpacing;
    const float z = (static_cast<float>(i / kBallColumns) - 0.5f * (kBallRows - 1)) * kBallSpacing;
    ball.transform().set_position({x, ballRadius, z});
    ball.AddComponent<lb::SphereCollider>().set_radius(ballRadius);
    ball.AddComponent<lb::Rigidbody>();
  }

  for (int r = 0; r < 4; ++r) {
    lb::GameObject& racer = world.CreateGameObject("Racer");
    racer.transform().set_position({kLanes[r], 0.5f, -kRacerTurn + 17.5f * static_cast<float>(r)});
    auto& capsule = racer.AddComponent<lb::CapsuleCollider>();
    capsule.set_radius(0.4f);
    capsule.set_height(1.0f);
    racer.AddComponent<lb::Rigidbody>().set_isKinematic(true);
    racer.AddComponent<LaneWalker>().direction_ = r % 2 == 0 ? 1.0f : -1.0f;
  }

  // The walkable ground is the ground box; the balls move, so they are no part of it.
  lb::NavMeshBuildSource source;
  source.AddBox({0.0f, -0.5f, 0.0f}, kGroundSize);
  if (!world.Service<lb::NavigationService>().Bake(source)) {
    std::fprintf(stderr, "peer_scene_bench: the ground did not bake\n");
    std::exit(1);
  }
  for (int a = 0; a < 4; ++a) {
    lb::GameObject& walker = world.CreateGameObject("Agent");
    const float x = -4.5f + 3.0f * static_cast<float>(a);
    walker.transform().set_position({x, 0.0f, -30.0f});
    auto& agent = walker.AddComponent<lb::NavMeshAgent>();
    agent.speed = 3.5f;
    agent.stoppingDistance = 0.5f;
    auto& shuttle = walker.AddComponent<Shuttle>();
    shuttle.targets_[0] = {6.0f - x, 0.0f, 30.0f};
    shuttle.targets_[1] = {x, 0.0f, -30.0f};
  }
}

bool ReadNumber(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  long frames = 2000;
  float radius = 0.25f;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    double value = 0.0;
    if ((arg == "--frames" || arg == "--radius") && i + 1 < argc && ReadNumber(argv[i + 1], value)) {
      if (arg == "--frames" && value >= 0 && value <= 1e7 && value == static_cast<long>(value))
        frames = static_cast<long>(value);
      else if (arg == "--radius" && value > 0.0 && value <= 0.6)
        radius = static_cast<float>(value);
      else {
        std::fprintf(stderr, "peer_scene_bench: %s: out of range\n", argv[i]);
        return 2;
      }
      ++i;
    } else {
      std::fprintf(stderr, "usage: peer_scene_bench [--frames N] [--radius R (0, 0.6]]\n");
      return 2;
    }
  }
  lb::Log::SetConsoleEnabled(false);
  BuildScene(radius);
  lb::World& world = lb::World::Current();
  for (int f = 0; f < kWarmUpFrames; ++f) world.Step(kFrameSeconds);
  const auto start = std::chrono::steady_clock::now();
  for (long f = 0; f < frames; ++f) world.Step(kFrameSeconds);
  const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  std::printf("peer scene: radius %.2f m, %ld frames, %.1f us a frame\n", radius, frames,
              frames > 0 ? spent.count() / static_cast<double>(frames) : 0.0);
  lb::World::Reset();
  return 0;
}
