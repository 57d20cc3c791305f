#include "player/BodyBackpack.h"

#include <string>
#include <string_view>

#include "core/EventManager.h"
#include "core/KelMessageBus.h"
#include "platform/debugdraw/Debug.h"
#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/resources/Resources.h"
#include "platform/routine/RoutineService.h"
#include "platform/tween/TweenService.h"
#include "race/ColorRegistryContainer.h"

namespace {
constexpr float kFlightSpeed = 0.5f;      // the flight takes at most 1 / kFlightSpeed seconds
constexpr float kLandingDistance = 0.1f;  // m: close enough to seat the ball at once
constexpr double kPopSeconds = 0.2;
constexpr std::string_view kTemplateFolder = "Prefabs/BackpackBombs/";
constexpr lb::Vec3 kDebugStackSize{0.3f, 0.01f, 0.1f};
}  // namespace

const lb::Quat BodyBackpack::kCarriedRotation = lb::Quat::Euler(270.0f, 0.0f, 180.0f);

void BodyBackpack::Awake() {
  slotItemList.reserve(kPoolSize);
  const std::string& name = gameObject().name();
  if (!backpackParent) lb::Log::Error("BodyBackpack on \"{}\": no backpackParent; balls stack on the racer itself", name);

  ColorRegistryContainer* colours = ColorRegistryContainer::Instance();
  const ColorType* colour = colours ? colours->Get(gameObject()) : nullptr;
  if (!colour) {
    lb::Log::Error("BodyBackpack on \"{}\": the racer has no ColorType; it cannot carry balls", name);
    return;
  }
  const std::string path = std::string(kTemplateFolder) + std::string(ToString(colour->Value()));
  auto loaded = lb::Resources::Current().LoadTemplate(path);
  if (!loaded) {
    lb::Log::Error("BodyBackpack on \"{}\": cannot load \"{}\"; it cannot carry balls: {}", name, path, loaded.error());
    return;
  }
  holoBombTemplate = *loaded;
  pool = std::make_unique<Pool>(holoBombTemplate, kPoolSize);
}

void BodyBackpack::Update() {
  if (!pool) return;  // nothing to carry with; the balls stay on the ground
  // Balls on the ground are triggers: seen whatever the global query setting says.
  const int found = lb::Physics::OverlapSphereNonAlloc(transform().position(), pickupDistance, hitColliders,
                                                       interactionLayer.value, lb::QueryTriggerInteraction::Collide);
  if (found == 0) {
    hitColliders.fill(nullptr);
    return;
  }
  // Only the nearest ball counts: a foreign one in front blocks this frame's pick-up.
  lb::GameObject& ball = hitColliders[0]->gameObject();
  ColorRegistryContainer* colours = ColorRegistryContainer::Instance();
  if (colours && !colours->IsMatch(gameObject(), ball)) return;
  ball.set_layer(0);  // off the interaction layer, so no scan finds it again
  AddItemFrom(ball);
}

lb::Vec3 BodyBackpack::StackPosition(int n) const {
  const float side = n % 2 == 0 ? spacing : -spacing;
  return {Anchor().localPosition().x + backpackPosition.x + side, spacing * static_cast<float>(n - n % 2),
          backpackPosition.z};
}

void BodyBackpack::AddItemFrom(lb::GameObject& obj) {
  lb::GameObject* copy = pool ? pool->GetFromPool() : nullptr;
  if (!copy) return;
  copy->transform().set_position(obj.transform().position());
  obj.SetActive(false);  // its spawner notices and lays a new one later
  const lb::Vec3 localPosition = StackPosition(BombCount());
  slotItemList.emplace_back(copy);  // counted at once, before it lands
  lb::StartRoutine(*this, AnimateBomb(copy, localPosition));
  KelMessageBus::Publish(EventManager::OnBombCollected(&gameObject()));
}

lb::Routine BodyBackpack::AnimateBomb(lb::Ref<lb::GameObject> ball, lb::Vec3 localPosition) {
  float time = 0.0f;
  while (time < 1.0f / kFlightSpeed) {
    time += lb::World::Current().time().deltaTime() * kFlightSpeed;
    co_await lb::EndOfFrame();
    if (!ball || ball->IsDestroyed()) co_return;
    lb::Transform& flying = ball->transform();
    // Recomputed every frame so that the ball follows the moving racer.
    const lb::Vec3 target = Anchor().TransformPoint(localPosition);
    const lb::Vec3 position = flying.position();
    flying.set_position(position + (target - position) * lb::Mathf::Clamp01(time));
    if (lb::Vec3::Distance(flying.position(), target) < kLandingDistance) break;
  }
  lb::Transform& seated = ball->transform();
  seated.set_rotation(kCarriedRotation);
  seated.SetParent(&Anchor(), true);
  seated.set_localPosition(localPosition);
}

void BodyBackpack::AddItem() {
  lb::GameObject* copy = pool ? pool->GetFromPool() : nullptr;
  if (!copy) return;
  lb::Transform& carried = copy->transform();
  lb::Tweens().Scale(carried, lb::Vec3::one, kPopSeconds).From(lb::Vec3::zero).SetEase(lb::Ease::OutBack);
  carried.set_rotation(kCarriedRotation);
  const lb::Vec3 localPosition = StackPosition(BombCount());
  slotItemList.emplace_back(copy);
  carried.SetParent(&Anchor(), true);
  carried.set_localPosition(localPosition);
}

void BodyBackpack::RemoveItem() {
  if (slotItemList.empty()) return;
  const lb::Ref<lb::GameObject> ball = slotItemList.back();
  slotItemList.pop_back();
  if (!ball || ball->IsDestroyed()) return;
  const lb::Ref<BodyBackpack> self = this;
  lb::Tweens()
      .Scale(ball->transform(), lb::Vec3::zero, kPopSeconds)
      .SetEase(lb::Ease::InBack)
      .OnComplete([self, ball] {
        if (!self || !self->pool || !ball) return;
        self->pool->AddToPool(ball.get());
        ball->transform().set_localScale(lb::Vec3::one);
      });
}

void BodyBackpack::OnDrawDebug() {
  lb::Debug::DrawBox(Anchor().position() + backpackPosition, kDebugStackSize, lb::Rgba::blue);
  lb::Debug::DrawWireSphere(transform().position(), pickupDistance, lb::Rgba::blue);
}
