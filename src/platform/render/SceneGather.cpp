/*
 * Turns the world's render lists into arrays ready for drawing. Collect refreshes the drawing
 * cached in each listed mesh, counts it into a slot, and then either lays all instances out anew
 * or keeps the last layout. A layout is a counting sort: the counts fix where each batch starts,
 * then each instance is copied to its place. This relies on the order Clear, Count, then Place or
 * Keep. Lines and particles are only filtered there; two free functions expand them into vertices
 * and sprites.
 */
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

// Alpha from here up counts as opaque: 0.9995 does, 0.99 is sorted and blended.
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
  // Scaling on the right multiplies columns, so the translation in the fourth column stays as it
  // is.
  for (std::size_t row = 0; row < 3; ++row) {
    model(row, 0) *= size.x;
    model(row, 1) *= size.y;
    model(row, 2) *= size.z;
  }
  return model;
}

// Determinant of the upper 3 by 3 part: its sign tells a mirrored transform, and a value near zero
// a flattened one.
float Determinant3(const Mat4& m) {
  return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
         m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

// The same bits: what was worked out from one value is kept only for that value.
template <class T>
bool Same(const T& a, const T& b) {
  // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the bits are what is meant
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Half-size along each world axis of the unit shape's box under m.
Vec3 WorldExtents(const Mat4& m, Vec3 e) {
  // Absolute values add up the reach of all three box axes. A cube of half-size 0.5 turned 45
  // degrees about y reaches 0.707 * 0.5 + 0.707 * 0.5 = 0.707 along x.
  return {std::abs(m(0, 0)) * e.x + std::abs(m(0, 1)) * e.y + std::abs(m(0, 2)) * e.z,
          std::abs(m(1, 0)) * e.x + std::abs(m(1, 1)) * e.y + std::abs(m(1, 2)) * e.z,
          std::abs(m(2, 0)) * e.x + std::abs(m(2, 1)) * e.y + std::abs(m(2, 2)) * e.z};
}

constexpr std::size_t kOpaqueSlots = 2 * kPrimitiveCount;

// These two overloads let Lay run over plain drawings and listed meshes alike.
MeshDrawing& DrawingOf(MeshDrawing& drawing) { return drawing; }
MeshDrawing& DrawingOf(ListedMesh& listed) { return listed.drawing; }

}  // namespace

InstanceBatcher::InstanceBatcher() {
  added_.reserve(64);
  instances_.reserve(1024);
  sorting_.reserve(64);
  batches_.reserve(kSlots);
  Clear();
}

// The layout stays until the next Place or Finish makes one, for Keep.
void InstanceBatcher::Clear() {
  constexpr float kFar = std::numeric_limits<float>::infinity();
  // An inside-out infinite box, so the first drawing counted replaces both corners without a
  // special case.
  for (Slot& slot : slots_) slot = {0, {kFar, kFar, kFar}, {-kFar, -kFar, -kFar}};
  added_.clear();
}

void InstanceBatcher::Prepare(PrimitiveType primitive, const Mat4& model, Rgba color, MeshDrawing& out) {
  out.instance = {model, color};
  // Batch -1 means not drawn: Count and Lay both skip it, and the bounds are then left unset. The
  // instance is stored before that, because Collect compares its colour in later frames.
  out.batch = -1;
  // A flattened transform draws nothing and would break the normals.
  const float determinant = Determinant3(model);
  if (std::abs(determinant) < 1e-12f || color.a <= 0.0f) return;
  const bool transparent = color.a < kOpaqueAlpha;
  // For primitive value 1 with a mirrored model, the slot is 3 when opaque and kOpaqueSlots + 3
  // when see-through.
  out.batch = (transparent ? 2 * static_cast<int>(kPrimitiveCount) : 0) + static_cast<int>(primitive) * 2 +
              (determinant < 0 ? 1 : 0);
  const Vec3 center = model.GetPosition();
  const Vec3 extents = WorldExtents(model, kUnitExtents[static_cast<std::size_t>(primitive)]);
  out.boundsMin = center - extents;
  out.boundsMax = center + extents;
}

void InstanceBatcher::Add(PrimitiveType primitive, const Mat4& model, Rgba color) {
  // Growing this vector can move earlier drawings, so pointers to them are taken only in Finish,
  // after the last Add.
  MeshDrawing& drawing = added_.emplace_back();
  Prepare(primitive, model, color, drawing);
  Count(drawing);
}

void InstanceBatcher::Finish(Vec3 viewPosition, Vec3 viewForward) {
  Lay(std::span<MeshDrawing>(added_), viewPosition, viewForward);
}

void InstanceBatcher::Place(std::span<ListedMesh> listed, Vec3 viewPosition, Vec3 viewForward) {
  Lay(listed, viewPosition, viewForward);
}

// The drawings of the last layout must still be at the same addresses, since seeThrough_ points at
// them. The bounds are joined again from this frame's counts, because opaque drawings may have
// moved within their batches.
void InstanceBatcher::Keep(Vec3 viewPosition, Vec3 viewForward) {
  BoundOpaque();
  SortSeeThrough(viewPosition, viewForward);
}

// Joins the boxes of the opaque slots only. With none in use the infinite corners are not passed
// on and the bounds stay at their default.
void InstanceBatcher::BoundOpaque() {
  constexpr float kFar = std::numeric_limits<float>::infinity();
  Vec3 lo{kFar, kFar, kFar};
  Vec3 hi{-kFar, -kFar, -kFar};
  hasOpaque_ = false;
  for (std::size_t i = 0; i < kOpaqueSlots; ++i) {
    if (slots_[i].count == 0) continue;
    lo = Vec3::Min(lo, slots_[i].min);
    hi = Vec3::Max(hi, slots_[i].max);
    hasOpaque_ = true;
  }
  opaqueBounds_ = Bounds();
  if (hasOpaque_) opaqueBounds_.SetMinMax(lo, hi);
}

template <class Item>
void InstanceBatcher::Lay(std::span<Item> items, Vec3 viewPosition, Vec3 viewForward) {
  batches_.clear();
  seeThrough_.clear();
  // With 3 drawings in slot 0 and 2 in slot 3, the batches start at 0 and 3, and the total is 5.
  // Slot 3 is primitive value 1, mirrored.
  std::array<std::size_t, kSlots> next{};  // where the slot's next instance goes
  std::size_t total = 0;
  for (std::size_t i = 0; i < kSlots; ++i) {
    const Slot& slot = slots_[i];
    if (slot.count == 0) continue;
    // Folds the see-through half onto the opaque one, so the same arithmetic gives primitive and
    // mirroring for both.
    const std::size_t kind = i % kOpaqueSlots;
    batches_.push_back({static_cast<PrimitiveType>(kind / 2), i >= kOpaqueSlots, kind % 2 == 1, total, slot.count});
    next[i] = total;
    total += slot.count;
  }
  BoundOpaque();
  // The vector may be longer than this frame needs; instanceCount_ marks the part in use.
  if (instances_.size() < total) instances_.resize(total);
  instanceCount_ = total;

  MeshInstance* out = instances_.data();
  for (Item& item : items) {
    MeshDrawing& drawing = DrawingOf(item);
    // Skips just what Count skipped, so each slot receives as many instances as were counted for
    // it.
    if (drawing.batch < 0) continue;
    const auto slot = static_cast<std::size_t>(drawing.batch);
    drawing.place = next[slot]++;
    out[drawing.place] = drawing.instance;
    if (slot >= kOpaqueSlots) seeThrough_.push_back(&drawing);
  }
  SortSeeThrough(viewPosition, viewForward);
}

// See-through runs start from the order their drawings were laid out in, so that each view
// sorts the same input.
void InstanceBatcher::SortSeeThrough(Vec3 viewPosition, Vec3 viewForward) {
  if (seeThrough_.empty()) return;
  MeshInstance* out = instances_.data();
  // The last sort moved instances away from their drawings' places, so a single rewritten place
  // could hold a neighbour's instance. Copying all of them back restores the input order and picks
  // up changes.
  for (const MeshDrawing* drawing : seeThrough_) out[drawing->place] = drawing->instance;
  for (const InstanceBatch& batch : batches_) {
    // Sorting stays within one batch, as a batch is one draw call; the batches themselves keep
    // slot order.
    if (!batch.transparent || batch.count < 2) continue;
    const std::span<MeshInstance> run(out + batch.first, batch.count);
    sorting_.clear();
    for (const MeshInstance& instance : run)
      sorting_.push_back({Vec3::Dot(instance.model.GetPosition() - viewPosition, viewForward), instance});
    // Depth is measured along the view direction, not as distance, and the larger comes first: 7
    // before 3.
    std::sort(sorting_.begin(), sorting_.end(), [](const Sorted& a, const Sorted& b) { return a.depth > b.depth; });
    for (std::size_t i = 0; i < run.size(); ++i) run[i] = sorting_[i].instance;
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
  RenderLists* lists = world.FindService<RenderLists>();
  if (!lists) {
    // Clear leaves the old layout standing, so an empty one is placed to drop it. Forgetting the
    // lists forces a new layout when some appear.
    meshes_.Place({}, viewPosition, viewForward);
    laidOutFor_ = nullptr;
    return;
  }
  // Most frames keep the last layout: the same renderers in the same batches.
  bool layOut = lists != laidOutFor_ || lists->meshesVersion() != laidOutVersion_;
  for (ListedMesh& listed : lists->meshes()) {
    MeshDrawing& drawing = listed.drawing;
    const MeshFilter* filter = listed.renderer->filter();
    if (!filter) {
      // A drawing that had a place would leave a stale instance behind, so the batches must be
      // laid out again.
      layOut |= drawing.batch >= 0;
      drawing.batch = -1;
      drawing.worldVersion = 0;  // worked out again once a mesh comes
      continue;
    }
    const Transform& transform = listed.renderer->gameObject().transform();
    const Mat4& placed = transform.localToWorldMatrix();
    const Rgba color = listed.renderer->color();
    if (drawing.worldVersion != transform.worldVersion() || drawing.primitive != filter->primitive ||
        !Same(drawing.size, filter->size) || !Same(drawing.instance.color, color)) {
      // Remembered because Prepare overwrites it. A colour going from alpha 1 to 0.5 changes the
      // slot, and then the old places no longer hold.
      const int batch = drawing.batch;
      InstanceBatcher::Prepare(filter->primitive, Stretched(placed, filter->size), color, drawing);
      drawing.worldVersion = transform.worldVersion();
      drawing.primitive = filter->primitive;
      drawing.size = filter->size;
      layOut |= drawing.batch != batch;
      // Once a new layout is due, Place copies every drawn instance anyway, and the old place may
      // be wrong.
      if (!layOut && drawing.batch >= 0) meshes_.Rewrite(drawing);
    }
    // Unchanged drawings are counted too, as Clear has reset the slots and their bounds.
    meshes_.Count(drawing);
  }
  // New lists at the address of gone ones could pass as the same: then what is counted differs.
  if (layOut || meshes_.counted() != meshes_.instances().size()) {
    meshes_.Place(lists->meshes(), viewPosition, viewForward);
    laidOutFor_ = lists;
    laidOutVersion_ = lists->meshesVersion();
  } else {
    meshes_.Keep(viewPosition, viewForward);
  }
  // One point makes no segment, and empty particle systems add nothing.
  for (const LineRenderer* line : lists->lines())
    if (line->positionCount() >= 2) lines_.push_back(line);
  for (const ParticleSystem* system : lists->particles())
    if (system->particleCount() > 0) particles_.push_back(system);
}

// Each line needs at least one point, since indices are taken modulo the count. Each segment
// becomes two triangles, six vertices.
void BuildLineRibbons(std::span<const LineRenderer* const> lines, Vec3 viewPosition, std::vector<ColorVertex>& out) {
  out.clear();
  for (const LineRenderer* line : lines) {
    const int count = line->positionCount();
    // A loop visits its first point again at the end: 4 points give 5 visits and 4 segments.
    const int points = line->loop ? count + 1 : count;
    const Rgba tint = line->color();
    auto point = [&](int i) { return line->GetWorldPosition(i % count); };
    // Each point's sideways half-width, at right angles to the line and to the view.
    auto side = [&](int i, Vec3 at) {
      // The direction comes from both neighbours, which bends the ribbon evenly at corners. Open
      // ends use the point itself for the missing neighbour; a loop wraps past its repeated first
      // point.
      const Vec3 before = i > 0 ? point(i - 1) : (line->loop ? point(count - 1) : at);
      const Vec3 after = i + 1 < points ? point(i + 1) : (line->loop ? point(1) : at);
      Vec3 along = (after - before).normalized();
      if (along == Vec3::zero) along = Vec3::right;
      Vec3 across = Vec3::Cross(along, viewPosition - at).normalized();
      // A line pointing straight at the viewer has no sideways direction of its own, so world up
      // stands in for the view.
      if (across == Vec3::zero) across = Vec3::Cross(along, Vec3::up).normalized();
      // Runs from 0 to 1 by point index, not by length. At index 2 of 5 points, widths 0.2 and 0.4
      // give 0.3, so 0.15 to each side.
      const float t = points > 1 ? static_cast<float>(i) / static_cast<float>(points - 1) : 0.0f;
      const float width = line->startWidth + (line->endWidth - line->startWidth) * t;
      return across * (0.5f * width);
    };
    auto color = [&](int i) {
      const float t = points > 1 ? static_cast<float>(i) / static_cast<float>(points - 1) : 0.0f;
      return Rgba::LerpUnclamped(line->startColor, line->endColor, t) * tint;
    };
    // Carrying the last point's side and colour over makes neighbouring segments share their
    // corners, leaving no gap.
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
    // The three arrays run in parallel: entry i of each belongs to the same particle, and
    // positions sets the count.
    const auto positions = system->positions();
    const auto colors = system->colors();
    const auto sizes = system->sizes();
    for (std::size_t i = 0; i < positions.size(); ++i) out.push_back({positions[i], sizes[i], colors[i]});
  }
}

}  // namespace lb
