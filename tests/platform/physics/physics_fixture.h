#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"

namespace lb::testing {

inline constexpr int kGroundLayer = 8;
inline constexpr float kStep = 0.02f;

// Records the physics callbacks its object receives.
class ContactRecorder : public Component {
 public:
  struct Hit {
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;
    Ref<GameObject> gameObject;
    Vec3 relativeVelocity;
    std::vector<ContactPoint> contacts;
  };
  std::vector<Hit> collisions;
  std::vector<Ref<Collider>> triggers;

  void OnCollisionEnter(const Collision& collision) override {
    collisions.push_back({collision.collider, collision.rigidbody, collision.gameObject, collision.relativeVelocity,
                          std::vector<ContactPoint>(collision.contacts.begin(), collision.contacts.end())});
  }
  void OnTriggerEnter(Collider& other) override { triggers.push_back(&other); }
};

// A small scene per case: ground, balls, boxes; steps of exactly one physics step each.
class PhysicsTest : public EngineTest {
 protected:
  static PhysicsWorld& physics() { return world().Service<PhysicsWorld>(); }

  static GameObject& Object(const std::string& name, Vec3 position, int layer = 0) {
    GameObject& object = world().CreateGameObject(name);
    object.transform().set_position(position);
    object.set_layer(layer);
    return object;
  }
  static BoxCollider& AddBox(GameObject& object, Vec3 size) {
    auto& box = object.AddComponent<BoxCollider>();
    box.set_size(size);
    return box;
  }
  static SphereCollider& AddSphere(GameObject& object, float radius) {
    auto& sphere = object.AddComponent<SphereCollider>();
    sphere.set_radius(radius);
    return sphere;
  }
  // A static box whose top face is at y = 0.
  static GameObject& Ground(int layer = 0, Vec3 size = {20.0f, 1.0f, 20.0f}) {
    GameObject& ground = Object("Ground", {0.0f, -size.y * 0.5f, 0.0f}, layer);
    AddBox(ground, size);
    return ground;
  }
  static GameObject& Ball(const std::string& name, Vec3 position, float radius = 0.5f) {
    GameObject& ball = Object(name, position);
    AddSphere(ball, radius);
    ball.AddComponent<Rigidbody>();
    return ball;
  }
  static Rigidbody& BodyOf(GameObject& object) { return *object.GetComponent<Rigidbody>(); }
  // Frames of exactly one fixed step each (the frame loop counts time in doubles).
  static void Simulate(int steps) { StepFrames(steps, Time::kDefaultFixedStep); }
};

}  // namespace lb::testing
