#include "player/BodyBackpack.h"

#include <algorithm>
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

namespace lb::game {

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
  shrinking.reserve(kPoolSize);
  flights.reserve(kPoolSize);
  if (!backpackParent) lb::Log::Error(*this, "no backpackParent; balls stack on the racer itself");

  ColorRegistryContainer* colours = ColorRegistryContainer::Instance();
  const ColorType* colour = colours ? colours->Get(gameObject()) : nullptr;
  if (!colour) {
    lb::Log::Error(*this, "the racer has no ColorType; it cannot carry balls");
    return;
  }
  const std::string path = std::string(kTemplateFolder) + std::string(ToString(colour->Value()));
  auto loaded = lb::Resources::Current().LoadTemplate(path);
  if (!loaded) {
    lb::Log::Error(*this, "cannot load \"{}\"; it cannot carry balls: {}", path, loaded.error());
    return;
  }
  holoBombTemplate = *loaded;
  pool = std::make_unique<Pool>(lb::WorldOf(*this), holoBombTemplate, kPoolSize);
  // The stack is parented under the anchor one ball at a time.
  Anchor().ReserveChildren(Anchor().childCount() + static_cast<std::size_t>(kPoolSize));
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
  // Its first step is counted now, as it would be before a routine of its own first waited.
  flights.push_back({copy, localPosition, lb::WorldOf(*this).time().deltaTime() * kFlightSpeed});
  KelMessageBus::Publish(EventManager::OnBombCollected(&gameObject()));
}

void BodyBackpack::OnEnable() {
  if (lb::WorldOf(*this).Service<lb::RoutineService>().IsRunning(flying)) return;  // only the component was off
  // Deactivation stopped the routine: the balls then flying stay where they are.
  flights.clear();
  flying = lb::StartRoutine(*this, FlyBalls());
}

lb::Routine BodyBackpack::FlyBalls() {
  for (;;) {
    co_await lb::EndOfFrame();
    std::erase_if(flights, [this](Flight& flight) { return AdvanceFlight(flight); });
  }
}

bool BodyBackpack::AdvanceFlight(Flight& flight) {
  lb::GameObject* ball = flight.ball.get();
  if (!ball || ball->IsDestroyed()) return true;
  lb::Transform& moving = ball->transform();
  // Recomputed every frame so that the ball follows the moving racer.
  const lb::Vec3 target = Anchor().TransformPoint(flight.localPosition);
  const lb::Vec3 position = moving.position();
  moving.set_position(position + (target - position) * lb::Mathf::Clamp01(flight.time));
  const bool landed = lb::Vec3::Distance(moving.position(), target) < kLandingDistance;
  if (!landed && flight.time < 1.0f / kFlightSpeed) {
    flight.time += lb::WorldOf(*this).time().deltaTime() * kFlightSpeed;
    return false;
  }
  moving.set_rotation(kCarriedRotation);
  moving.SetParent(&Anchor(), true);
  moving.set_localPosition(flight.localPosition);
  return true;
}

void BodyBackpack::AddItem() {
  lb::GameObject* copy = pool ? pool->GetFromPool() : nullptr;
  if (!copy) return;
  lb::Transform& carried = copy->transform();
  lb::Tweens(lb::WorldOf(*this))
      .Scale(carried, lb::Vec3::one, kPopSeconds)
      .From(lb::Vec3::zero)
      .SetEase(lb::Ease::OutBack);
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
  std::erase_if(shrinking, [](const lb::Ref<lb::GameObject>& each) { return !each; });
  shrinking.push_back(ball);
  // One object pointer besides this, which std::function holds without allocating; the tween
  // stops if the ball is destroyed, and OnDestroy stops it if the backpack goes first.
  lb::Tweens(lb::WorldOf(*this))
      .Scale(ball->transform(), lb::Vec3::zero, kPopSeconds)
      .SetEase(lb::Ease::InBack)
      .OnComplete([this, spent = ball.get()] { OnShrunk(*spent); });
}

void BodyBackpack::OnShrunk(lb::GameObject& ball) {
  const auto it = std::find_if(shrinking.begin(), shrinking.end(),
                               [&ball](const lb::Ref<lb::GameObject>& each) { return each.get() == &ball; });
  if (it != shrinking.end()) {
    *it = shrinking.back();
    shrinking.pop_back();
  }
  if (!pool) return;
  pool->AddToPool(&ball);
  ball.transform().set_localScale(lb::Vec3::one);
}

void BodyBackpack::OnDestroy() {
  for (const lb::Ref<lb::GameObject>& ball : shrinking)
    if (ball) lb::Tweens(lb::WorldOf(*this)).Kill(ball->transform());
  shrinking.clear();
}

void BodyBackpack::OnDrawDebug() {
  lb::Debug::DrawBox(lb::WorldOf(*this), Anchor().position() + backpackPosition, kDebugStackSize, lb::Rgba::blue);
  lb::Debug::DrawWireSphere(lb::WorldOf(*this), transform().position(), pickupDistance, lb::Rgba::blue);
}

}  // namespace lb::game
