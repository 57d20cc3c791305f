/*
 * Static entry points that forward to the world's DebugDraw service, which holds the shapes and
 * the overlay flag; nothing is kept here. The calls adapt their arguments to the few forms the
 * service stores, such as lines, solids and labels. Shapes are handed over whether or not the
 * overlay is visible.
 */
#include "platform/debugdraw/Debug.h"

#include "platform/debugdraw/DebugDraw.h"

namespace lb {

namespace {

DebugDraw& Shapes(World& world) { return world.Service<DebugDraw>(); }

}  // namespace

void Debug::DrawLine(World& world, Vec3 from, Vec3 to, Rgba color, float duration) {
  Shapes(world).AddLine(from, to, color, duration);
}

void Debug::DrawRay(World& world, Vec3 origin, Vec3 direction, Rgba color, float duration) {
  Shapes(world).AddLine(origin, origin + direction, color, duration);
}

// The rotation comes last here so that it can be defaulted; the service takes it before the color.
void Debug::DrawWireBox(World& world, Vec3 center, Vec3 size, Rgba color, float duration, Quat rotation) {
  Shapes(world).AddWireBox(center, size, rotation, color, duration);
}

void Debug::DrawBox(World& world, Vec3 center, Vec3 size, Rgba color, float duration, Quat rotation) {
  Shapes(world).AddSolid(DebugSolid::Shape::Box, center, size, rotation, color, duration);
}

void Debug::DrawWireSphere(World& world, Vec3 center, float radius, Rgba color, float duration) {
  Shapes(world).AddWireSphere(center, radius, color, duration);
}

void Debug::DrawSphere(World& world, Vec3 center, float radius, Rgba color, float duration) {
  // A solid sphere is stored by its diameter on each axis: a radius of 0.5 becomes a size of 1.
  Shapes(world).AddSolid(DebugSolid::Shape::Sphere, center, Vec3::one * (2.0f * radius), Quat::identity, color,
                         duration);
}

void Debug::DrawLabel(World& world, Vec3 worldPoint, std::string_view text, Rgba color, float size, Vec2 offset,
                      float duration) {
  // The true marks the point as a world position, while DrawScreenLabel passes false for pixels.
  Shapes(world).AddLabel(worldPoint, true, offset, text, color, size, duration);
}

void Debug::DrawScreenLabel(World& world, Vec2 screenPoint, std::string_view text, Rgba color, float size,
                            float duration) {
  Shapes(world).AddLabel(Vec3::From(screenPoint), false, Vec2{}, text, color, size, duration);
}

void Debug::SetOverlayVisible(World& world, bool visible) { Shapes(world).overlayVisible = visible; }

bool Debug::isOverlayVisible(World& world) {
  // Uses FindService because a world may have no such service yet; it then counts as hidden.
  const DebugDraw* shapes = world.FindService<DebugDraw>();
  return shapes && shapes->overlayVisible;
}

}  // namespace lb
