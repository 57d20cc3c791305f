#include "platform/render/SceneGather.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/effects/LineRenderer.h"
#include "platform/effects/Material.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/effects/RenderLists.h"
#include "platform/effects/Renderer.h"
#include "platform/lifecycle/World.h"
#include "platform/scene/Transform.h"

namespace lb {

namespace {

constexpr float kOpaqueAlpha = 0.999f;

// Half-size of each primitive at unit size, for world bounds; read once per instance.
const std::array<Vec3, kPrimitiveCount> kUnitExtents = [] {
  std::array<Vec3, kPrimitiveCount> extents{};
  for (std::size_t i = 0; i < kPrimitiveCount; ++i)
    extents[i] = Mesh::Primitive(static_cast<PrimitiveType>(i)).bounds.extents;
  return extents;
}();

// The same as model * a scale matrix: the mesh size stretches the shape along its own axes.
Mat4 Stretched(Mat4 model, Vec3 size) {
  for (int row = 0; row < 3; ++row) {
    model(row, 0) *= size.x;
    model(row, 1) *= size.y;
    model(row, 2) *= size.z;
  }
  return model;
}

float Determinant3(const Mat4& m) {
  return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
         m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

// The same bits: what was worked out from one value is kept only for that value.
template <class T>
bool Same(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Half-size along each world axis of the unit shape's box under m.
Vec3 WorldExtents(const Mat4& m, Vec3 e) {
  return {std::abs(m(0, 0)) * e.x + std::abs(m(0, 1)) * e.y + std::abs(m(0, 2)) * e.z,
          std::abs(m(1, 0)) * e.x + std::abs(m(1, 1)) * e.y + std::abs(m(1, 2)) * e.z,
          std::abs(m(2, 0)) * e.x + std::abs(m(2, 1)) * e.y + std::abs(m(2, 2)) * e.z};
}

}  // namespace

InstanceBatcher::InstanceBatcher() {
  for (auto& list : opaque_) list.reserve(256);
  for (auto& list : transparent_) list.reserve(32);
  instances_.reserve(1024);
  batches_.reserve(4 * kPrimitiveCount);
}

void InstanceBatcher::Clear() {
  for (auto& list : opaque_) list.clear();
  for (auto& list : transparent_) list.clear();
  instances_.clear();
  batches_.clear();
  opaqueBounds_ = Bounds();
  constexpr float kFar = std::numeric_limits<float>::infinity();
  opaqueMin_ = {kFar, kFar, kFar};
  opaqueMax_ = {-kFar, -kFar, -kFar};
  hasOpaque_ = false;
}

void InstanceBatcher::Prepare(PrimitiveType primitive, const Mat4& model, Rgba color, MeshDrawing& out) {
  out.model = model;
  out.color = color;
  out.batch = -1;
  // A flattened transform draws nothing and would break the normals.
  const float determinant = Determinant3(model);
  if (std::abs(determinant) < 1e-12f || color.a <= 0.0f) return;
  out.batch = static_cast<int>(primitive) * 2 + (determinant < 0 ? 1 : 0);
  out.transparent = color.a < kOpaqueAlpha;
  const Vec3 center = model.GetPosition();
  const Vec3 extents = WorldExtents(model, kUnitExtents[static_cast<std::size_t>(primitive)]);
  out.boundsMin = center - extents;
  out.boundsMax = center + extents;
}

void InstanceBatcher::Add(PrimitiveType primitive, const Mat4& model, Rgba color) {
  MeshDrawing drawing;
  Prepare(primitive, model, color, drawing);
  Add(drawing);
}

void InstanceBatcher::Finish(Vec3 viewPosition, Vec3 viewForward) {
  instances_.clear();
  batches_.clear();
  opaqueBounds_ = Bounds();
  if (hasOpaque_) opaqueBounds_.SetMinMax(opaqueMin_, opaqueMax_);
  auto batch = [&](std::size_t slot, bool transparent, std::size_t count) {
    batches_.push_back({static_cast<PrimitiveType>(slot / 2), transparent, slot % 2 == 1, instances_.size(), count});
  };
  for (std::size_t slot = 0; slot < opaque_.size(); ++slot) {
    if (opaque_[slot].empty()) continue;
    batch(slot, false, opaque_[slot].size());
    instances_.insert(instances_.end(), opaque_[slot].begin(), opaque_[slot].end());
  }
  for (std::size_t slot = 0; slot < transparent_.size(); ++slot) {
    auto& list = transparent_[slot];
    if (list.empty()) continue;
    for (Sorted& s : list) s.depth = Vec3::Dot(s.instance.model.GetPosition() - viewPosition, viewForward);
    std::sort(list.begin(), list.end(), [](const Sorted& a, const Sorted& b) { return a.depth > b.depth; });
    batch(slot, true, list.size());
    for (const Sorted& s : list) instances_.push_back(s.instance);
  }
}

SceneGather::SceneGather() {
  lines_.reserve(64);
  particles_.reserve(64);
}

void SceneGather::Collect(const World& world, Vec3 viewPosition, Vec3 viewForward) {
  meshes_.Clear();
  lines_.clear();
  particles_.clear();
  if (RenderLists* lists = world.FindService<RenderLists>()) {
    for (ListedMesh& listed : lists->meshes()) {
      const MeshFilter* filter = listed.renderer->filter();
      if (!filter) continue;
      const Transform& transform = listed.renderer->gameObject().transform();
      const Mat4& placed = transform.localToWorldMatrix();
      const Rgba color = listed.renderer->color();
      MeshDrawing& drawing = listed.drawing;
      if (drawing.worldVersion != transform.worldVersion() || drawing.primitive != filter->primitive ||
          !Same(drawing.size, filter->size) || !Same(drawing.color, color)) {
        InstanceBatcher::Prepare(filter->primitive, Stretched(placed, filter->size), color, drawing);
        drawing.worldVersion = transform.worldVersion();
        drawing.primitive = filter->primitive;
        drawing.size = filter->size;
      }
      meshes_.Add(drawing);
    }
    for (const LineRenderer* line : lists->lines())
      if (line->positionCount() >= 2) lines_.push_back(line);
    for (const ParticleSystem* system : lists->particles())
      if (system->particleCount() > 0) particles_.push_back(system);
  }
  meshes_.Finish(viewPosition, viewForward);
}

void BuildLineRibbons(std::span<const LineRenderer* const> lines, Vec3 viewPosition, std::vector<ColorVertex>& out) {
  out.clear();
  for (const LineRenderer* line : lines) {
    const int count = line->positionCount();
    const int points = line->loop ? count + 1 : count;
    const Rgba tint = line->color();
    auto point = [&](int i) { return line->GetWorldPosition(i % count); };
    // Each point's sideways half-width, at right angles to the line and to the view.
    auto side = [&](int i, Vec3 at) {
      const Vec3 before = i > 0 ? point(i - 1) : (line->loop ? point(count - 1) : at);
      const Vec3 after = i + 1 < points ? point(i + 1) : (line->loop ? point(1) : at);
      Vec3 along = (after - before).normalized();
      if (along == Vec3::zero) along = Vec3::right;
      Vec3 across = Vec3::Cross(along, viewPosition - at).normalized();
      if (across == Vec3::zero) across = Vec3::Cross(along, Vec3::up).normalized();
      const float t = points > 1 ? static_cast<float>(i) / static_cast<float>(points - 1) : 0.0f;
      const float width = line->startWidth + (line->endWidth - line->startWidth) * t;
      return across * (0.5f * width);
    };
    auto color = [&](int i) {
      const float t = points > 1 ? static_cast<float>(i) / static_cast<float>(points - 1) : 0.0f;
      return Rgba::LerpUnclamped(line->startColor, line->endColor, t) * tint;
    };
    Vec3 previous = point(0);
    Vec3 previousSide = side(0, previous);
    Rgba previousColor = color(0);
    for (int i = 1; i < points; ++i) {
      const Vec3 at = point(i);
      const Vec3 atSide = side(i, at);
      const Rgba atColor = color(i);
      const ColorVertex a{previous - previousSide, previousColor};
      const ColorVertex b{previous + previousSide, previousColor};
      const ColorVertex c{at + atSide, atColor};
      const ColorVertex d{at - atSide, atColor};
      out.insert(out.end(), {a, b, c, a, c, d});
      previous = at;
      previousSide = atSide;
      previousColor = atColor;
    }
  }
}

void CollectParticles(std::span<const ParticleSystem* const> systems, std::vector<ParticleInstance>& out) {
  out.clear();
  for (const ParticleSystem* system : systems) {
    const auto positions = system->positions();
    const auto colors = system->colors();
    const auto sizes = system->sizes();
    for (std::size_t i = 0; i < positions.size(); ++i) out.push_back({positions[i], sizes[i], colors[i]});
  }
}

}  // namespace lb
