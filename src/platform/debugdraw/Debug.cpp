#include "platform/debugdraw/Debug.h"

#include "platform/debugdraw/DebugDraw.h"

namespace lb {

namespace {

DebugDraw& Shapes() { return World::Current().Service<DebugDraw>(); }

}  // namespace

void Debug::DrawLine(Vec3 from, Vec3 to, Rgba color, float duration) { Shapes().AddLine(from, to, color, duration); }

void Debug::DrawRay(Vec3 origin, Vec3 direction, Rgba color, float duration) {
  Shapes().AddLine(origin, origin + direction, color, duration);
}

void Debug::DrawWireBox(Vec3 center, Vec3 size, Rgba color, float duration, Quat rotation) {
  Shapes().AddWireBox(center, size, rotation, color, duration);
}

void Debug::DrawBox(Vec3 center, Vec3 size, Rgba color, float duration, Quat rotation) {
  Shapes().AddSolid(DebugSolid::Shape::Box, center, size, rotation, color, duration);
}

void Debug::DrawWireSphere(Vec3 center, float radius, Rgba color, float duration) {
  Shapes().AddWireSphere(center, radius, color, duration);
}

void Debug::DrawSphere(Vec3 center, float radius, Rgba color, float duration) {
  Shapes().AddSolid(DebugSolid::Shape::Sphere, center, Vec3::one * (2.0f * radius), Quat::identity, color, duration);
}

void Debug::DrawLabel(Vec3 worldPoint, std::string_view text, Rgba color, float size, Vec2 offset, float duration) {
  Shapes().AddLabel(worldPoint, true, offset, text, color, size, duration);
}

void Debug::DrawScreenLabel(Vec2 screenPoint, std::string_view text, Rgba color, float size, float duration) {
  Shapes().AddLabel(Vec3::From(screenPoint), false, Vec2{}, text, color, size, duration);
}

void Debug::SetOverlayVisible(bool visible) { Shapes().overlayVisible = visible; }

bool Debug::isOverlayVisible() {
  const DebugDraw* shapes = World::Current().FindService<DebugDraw>();
  return shapes && shapes->overlayVisible;
}

}  // namespace lb
