/*
 * Checks how a world's renderers, lines and particle systems become the batches and instances
 * handed to drawing, without opening a window or using GL. Components enter and leave the world's
 * RenderLists as they are enabled, disabled or destroyed; SceneGather::Collect then turns those
 * lists into one frame's layout for a given view. Much of that work is kept from frame to frame,
 * so many tests gather, change one thing and gather again with the same SceneGather. Others count
 * allocations, which must be zero once the buffers have grown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine_fixture.h"
#include "platform/effects/LineRenderer.h"
#include "platform/effects/Material.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/effects/RenderLists.h"
#include "platform/effects/Renderer.h"
#include "platform/render/SceneGather.h"
#include "platform/scene/Transform.h"

namespace {

using lb::InstanceBatch;
using lb::PrimitiveType;
using lb::Rgba;
using lb::Vec3;

// Its gather member lives as long as the test, so repeated Collect calls exercise what is kept
// between frames; a fresh one for each call would hide stale results.
class SceneGatherTest : public lb::testing::EngineTest {
 protected:
  lb::GameObject& Add(PrimitiveType primitive, Vec3 position, Rgba colour, Vec3 scale = Vec3::one) {
    lb::GameObject& object = world().CreateGameObject("Piece");
    object.transform().set_position(position);
    object.transform().set_localScale(scale);
    object.AddComponent<lb::MeshFilter>().primitive = primitive;
    object.AddComponent<lb::MeshRenderer>().material().color = colour;
    return object;
  }
  // The eye is at the origin looking along +z, so for pieces placed on that axis the z coordinate
  // is the depth used in sorting.
  void Collect() { gather.Collect(world(), Vec3::zero, Vec3::forward); }
  // What this frame's gather holds: mesh instances, lines, particle systems.
  std::array<std::size_t, 3> Gathered() {
    // Gathers first, so the counts are always current. Listed, in contrast, reads the world's
    // lists as they stand, which shows whether a change reached them without help from a gather.
    Collect();
    return {gather.meshes().instances().size(), gather.lines().size(), gather.particles().size()};
  }
  // What the world's render lists hold, in the same order.
  static std::array<std::size_t, 3> Listed() {
    const auto& lists = world().Service<lb::RenderLists>();
    return {lists.meshes().size(), lists.lines().size(), lists.particles().size()};
  }

  lb::SceneGather gather;
};

TEST_F(SceneGatherTest, OneBatchPerPrimitiveOpaqueFirstThenSeeThroughFarToNear) {
  Add(PrimitiveType::Box, {0, 0, 1}, Rgba::red);
  Add(PrimitiveType::Sphere, {0, 0, 2}, Rgba::green);
  Add(PrimitiveType::Box, {0, 0, 3}, Rgba::blue);
  Add(PrimitiveType::Box, {0, 0, 4}, Rgba{1, 1, 1, 0.5f});
  Add(PrimitiveType::Box, {0, 0, 9}, Rgba{0, 0, 0, 0.5f});
  Add(PrimitiveType::Box, {0, 0, 5}, Rgba::red, {-1, 1, 1});  // mirrored: faces wind the other way
  Add(PrimitiveType::Box, {0, 0, 6}, Rgba::red, {1, 0, 1});   // flattened: nothing to draw
  Add(PrimitiveType::Box, {0, 0, 7}, Rgba::red).GetComponent<lb::MeshRenderer>()->set_enabled(false);
  // A renderer without a mesh filter must be passed over, not drawn with some default shape.
  world().CreateGameObject("No mesh").AddComponent<lb::MeshRenderer>();
  Collect();

  struct Expected {
    PrimitiveType primitive;
    bool transparent;
    bool mirrored;
    std::size_t count;
  };
  // Red and blue boxes share a batch because colour belongs to the instance. Mirrored boxes need
  // one of their own, as their winding is reversed, and see-through pieces come after everything
  // opaque.
  const std::vector<Expected> expected{{PrimitiveType::Box, false, false, 2},
                                       {PrimitiveType::Box, false, true, 1},
                                       {PrimitiveType::Sphere, false, false, 1},
                                       {PrimitiveType::Box, true, false, 2}};
  const auto batches = gather.meshes().batches();
  ASSERT_EQ(batches.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(batches[i].primitive, expected[i].primitive) << i;
    EXPECT_EQ(batches[i].transparent, expected[i].transparent) << i;
    EXPECT_EQ(batches[i].mirrored, expected[i].mirrored) << i;
    EXPECT_EQ(batches[i].count, expected[i].count) << i;
  }
  const auto instances = gather.meshes().instances();
  // A batch's first is an index into the shared instance array. The black box at z = 9 must
  // precede the white one at z = 4 for blending to come out right.
  EXPECT_EQ(instances[batches[3].first].color, (Rgba{0, 0, 0, 0.5f})) << "the far one first";
  // The furthest opaque piece is the mirrored box at z = 5, which reaches 5.5. The flattened box
  // at 6, the disabled one at 7 and the see-through one at 9 must not widen the bounds.
  EXPECT_EQ(gather.meshes().opaqueBounds().max().z, 5.5f);
}

TEST_F(SceneGatherTest, ModelMatrixCarriesParentsAndTheMeshSize) {
  lb::GameObject& parent = world().CreateGameObject("Parent");
  parent.transform().set_position({10, 0, 0});
  parent.transform().set_localEulerAngles({0, 90, 0});
  parent.transform().set_localScale({2, 2, 2});
  lb::GameObject& child = Add(PrimitiveType::Box, Vec3::zero, Rgba::white);
  // Passing false keeps the child's local values, so the parent's move, turn and scale all act on
  // it.
  child.transform().SetParent(&parent.transform(), false);
  child.transform().set_localPosition({0, 0, 1});
  child.GetComponent<lb::MeshFilter>()->size = {3, 1, 1};
  Collect();
  ASSERT_EQ(gather.meshes().instances().size(), 1u);
  const lb::Mat4& model = gather.meshes().instances()[0].model;
  const Vec3 corner{0.5f, 0, 0};  // the unit box's face, stretched by the mesh size
  // The model matrix takes the unit mesh, so it must contain the size of 3: 0.5 * 3 = 1.5 in the
  // child's own space. The parent then doubles, turns and moves that point, giving (12, 0, -3).
  EXPECT_EQ(model.MultiplyPoint3x4(corner), child.transform().TransformPoint({1.5f, 0, 0}));
}

// Each drawn thing is listed while it is enabled on an active object, and only then.
TEST_F(SceneGatherTest, GathersWhatIsEnabledOnActiveObjectsAsItComesAndGoes) {
  lb::GameObject& holder = world().CreateGameObject("Holder");
  lb::GameObject& piece = Add(PrimitiveType::Box, {0, 0, 3}, Rgba::red);
  piece.transform().SetParent(&holder.transform());
  auto& line = piece.AddComponent<lb::LineRenderer>();
  line.set_positionCount(2);
  auto& sparks = piece.AddComponent<lb::ParticleSystem>();
  auto& mesh = *piece.GetComponent<lb::MeshRenderer>();
  // Counts are in the order of Gathered and Listed: meshes, lines, particle systems.
  const std::array<std::size_t, 3> everything{1, 1, 1};
  ASSERT_EQ(Gathered(), everything);

  // One way of hiding part of the object, with the counts expected while it is hidden. The setters
  // hold references to the components, so they may run only before the Destroy calls further down.
  struct Toggle {
    const char* what;
    std::function<void(bool)> set;  // false takes it away, true brings it back
    std::array<std::size_t, 3> without;
  };
  const std::vector<Toggle> toggles{
      {"mesh renderer disabled", [&](bool on) { mesh.set_enabled(on); }, {0, 1, 1}},
      {"line renderer disabled", [&](bool on) { line.set_enabled(on); }, {1, 0, 1}},
      {"particle system disabled", [&](bool on) { sparks.set_enabled(on); }, {1, 1, 0}},
      {"object deactivated", [&](bool on) { piece.SetActive(on); }, {0, 0, 0}},
      {"parent deactivated", [&](bool on) { holder.SetActive(on); }, {0, 0, 0}},
  };
  // Each row puts back what it took away and checks for the full set again, so the next row starts
  // from the same state.
  for (const Toggle& toggle : toggles) {
    SCOPED_TRACE(toggle.what);
    toggle.set(false);
    EXPECT_EQ(Gathered(), toggle.without);
    EXPECT_EQ(Listed(), toggle.without);
    toggle.set(true);
    EXPECT_EQ(Gathered(), everything);
    EXPECT_EQ(Listed(), everything);
  }

  // Destroyed things are gone at once, before the end of their frame, and stay gone once freed.
  lb::Destroy(line);
  EXPECT_EQ(Gathered(), (std::array<std::size_t, 3>{1, 0, 1}));
  lb::Destroy(piece);
  EXPECT_EQ(Gathered(), (std::array<std::size_t, 3>{0, 0, 0}));
  // Ends the frame in which the objects were destroyed, after which they are freed; a list entry
  // left behind would now refer to a dead component.
  StepFrames(1);
  EXPECT_EQ(Gathered(), (std::array<std::size_t, 3>{0, 0, 0}));
  EXPECT_EQ(Listed(), (std::array<std::size_t, 3>{0, 0, 0}));
}

TEST_F(SceneGatherTest, ARendererDrawsTheMeshFilterOfItsObjectWhenItComesAndNotOnceItIsDestroyed) {
  lb::GameObject& object = world().CreateGameObject("Late");
  auto& renderer = object.AddComponent<lb::MeshRenderer>();
  EXPECT_EQ(Gathered()[0], 0u) << "no filter yet";
  // Added after the renderer and without touching it: the renderer has to find the new filter by
  // itself.
  object.AddComponent<lb::MeshFilter>().primitive = PrimitiveType::Sphere;
  Collect();
  ASSERT_EQ(gather.meshes().batches().size(), 1u);
  EXPECT_EQ(gather.meshes().batches()[0].primitive, PrimitiveType::Sphere);

  lb::Destroy(*object.GetComponent<lb::MeshFilter>());
  EXPECT_EQ(Gathered()[0], 0u) << "destroyed this frame";
  StepFrames(1);  // the filter is freed; the renderer must not read it
  EXPECT_EQ(Gathered()[0], 0u);
  object.AddComponent<lb::MeshFilter>().primitive = PrimitiveType::Capsule;
  Collect();
  ASSERT_EQ(gather.meshes().batches().size(), 1u);
  EXPECT_EQ(gather.meshes().batches()[0].primitive, PrimitiveType::Capsule);
  // A second filter after the first was freed must replace the remembered one, so the renderer's
  // own link is compared as well as the drawn shape.
  EXPECT_EQ(renderer.filter(), object.GetComponent<lb::MeshFilter>());
}

// World matrices are kept between frames: a move of any parent must still reach the drawing.
TEST_F(SceneGatherTest, AGatheredChildFollowsItsMovingParents) {
  lb::GameObject& racer = world().CreateGameObject("Racer");
  lb::GameObject& body = world().CreateGameObject("Body");
  body.transform().SetParent(&racer.transform(), false);
  lb::GameObject& head = Add(PrimitiveType::Sphere, Vec3::zero, Rgba::white);
  head.transform().SetParent(&body.transform(), false);
  head.transform().set_localPosition({0, 1.5f, 0});
  // Racer and Body have no renderer, so the head is the only instance and index 0 is enough.
  auto headAt = [&] {
    Collect();
    return gather.meshes().instances()[0].model.GetPosition();
  };
  EXPECT_EQ(headAt(), (Vec3{0, 1.5f, 0}));
  // Moves the grandparent only. The head's own transform is untouched, so its kept world matrix
  // must be dropped through two levels.
  racer.transform().set_position({4, 0, 2});
  EXPECT_EQ(headAt(), (Vec3{4, 1.5f, 2}));
  body.transform().set_localEulerAngles({0, 0, 90});  // the body leans over to the left
  // A quarter turn about z takes the head's offset (0, 1.5, 0) to (-1.5, 0, 0), and 4 - 1.5 = 2.5.
  EXPECT_EQ(headAt(), (Vec3{2.5f, 0, 2}));
  // Passing true keeps the world pose while detaching, so sending the racer back to the origin
  // must leave the head where it is.
  head.transform().SetParent(nullptr, true);
  racer.transform().set_position(Vec3::zero);
  EXPECT_EQ(headAt(), (Vec3{2.5f, 0, 2})) << "no longer carried";
}

// What was worked out for a still renderer is kept between frames; each change to what it came
// from must still reach the drawing.
TEST_F(SceneGatherTest, AKeptDrawingFollowsItsColourMeshAndPose) {
  lb::GameObject& piece = Add(PrimitiveType::Box, {0, 0, 4}, Rgba::red);
  auto& renderer = *piece.GetComponent<lb::MeshRenderer>();
  auto& filter = *piece.GetComponent<lb::MeshFilter>();
  // A single edit and the complete drawing expected after it. Edits are not undone, so each row
  // builds on those above it and their order matters.
  struct Change {
    const char* what;
    std::function<void()> apply;
    PrimitiveType primitive;
    bool transparent;
    Rgba colour;
    Vec3 corner;  // where the unit box's corner (0.5, 0.5, 0.5) is drawn
  };
  const std::vector<Change> changes{
      {"nothing", [] {}, PrimitiveType::Box, false, Rgba::red, {0.5f, 0.5f, 4.5f}},
      {"colour",
       [&] { renderer.material().color = Rgba::green; },
       PrimitiveType::Box,
       false,
       Rgba::green,
       {0.5f, 0.5f, 4.5f}},
      {"see-through",
       [&] { renderer.material().color.a = 0.5f; },
       PrimitiveType::Box,
       true,
       Rgba{0, 1, 0, 0.5f},
       {0.5f, 0.5f, 4.5f}},
      {"mesh size",
       [&] {
         // Doubling the mesh along x moves the corner from 0.5 to 1 while y and z stay; the later
         // rows keep that 1.
         filter.size = {2, 1, 1};
       },
       PrimitiveType::Box,
       true,
       Rgba{0, 1, 0, 0.5f},
       {1, 0.5f, 4.5f}},
      {"primitive",
       [&] { filter.primitive = PrimitiveType::Sphere; },
       PrimitiveType::Sphere,
       true,
       Rgba{0, 1, 0, 0.5f},
       {1, 0.5f, 4.5f}},
      {"pose",
       [&] {
         // Moving from z = 4 to 8 shifts the corner from 4.5 to 8.5 and leaves the colour and the
         // batch alone.
         piece.transform().set_position({0, 0, 8});
       },
       PrimitiveType::Sphere,
       true,
       Rgba{0, 1, 0, 0.5f},
       {1, 0.5f, 8.5f}},
      {"shared material",
       [&] { renderer.set_sharedMaterial(nullptr); },
       PrimitiveType::Sphere,
       false,
       Rgba::white,
       {1, 0.5f, 8.5f}},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    Collect();  // worked out before the change
    change.apply();
    Collect();
    ASSERT_EQ(gather.meshes().batches().size(), 1u);
    const InstanceBatch batch = gather.meshes().batches()[0];
    EXPECT_EQ(batch.primitive, change.primitive);
    EXPECT_EQ(batch.transparent, change.transparent);
    const lb::MeshInstance& instance = gather.meshes().instances()[0];
    EXPECT_EQ(instance.color, change.colour);
    EXPECT_EQ(instance.model.MultiplyPoint3x4({0.5f, 0.5f, 0.5f}), change.corner);
  }
  // A zero scale on one axis leaves no volume, so the piece drops out although its renderer is
  // still enabled.
  piece.transform().set_localScale({1, 0, 1});
  EXPECT_EQ(Gathered()[0], 0u) << "flattened";
}

// The frame's instances are laid over the last frame's: a smaller frame must not show what
// the bigger one left behind, and see-through ones are sorted again for each view.
TEST_F(SceneGatherTest, EachFrameLaysOutOnlyItsOwnInstancesSortedForItsView) {
  Add(PrimitiveType::Box, {0, 0, 2}, Rgba{1, 0, 0, 0.5f});
  Add(PrimitiveType::Box, {0, 0, 8}, Rgba{0, 1, 0, 0.5f});
  lb::GameObject& extra = Add(PrimitiveType::Sphere, {0, 0, 4}, Rgba::white);
  // Returns the see-through colours in instance order, which is the order they are drawn in; the
  // opaque sphere is filtered out.
  auto seeThroughColours = [&](Vec3 eye, Vec3 forward) {
    gather.Collect(world(), eye, forward);
    std::vector<Rgba> colours;
    for (const lb::MeshInstance& instance : gather.meshes().instances())
      if (instance.color.a < 1) colours.push_back(instance.color);
    return colours;
  };
  const Rgba red{1, 0, 0, 0.5f};
  const Rgba green{0, 1, 0, 0.5f};
  // From the origin green at z = 8 is further than red at z = 2, so green comes first.
  EXPECT_EQ(seeThroughColours(Vec3::zero, Vec3::forward), (std::vector<Rgba>{green, red}));
  EXPECT_EQ(gather.meshes().instances().size(), 3u);
  lb::Destroy(extra);
  // Seen from z = 10 looking back, red is 8 away and green 2, so the order turns round although
  // neither box has moved.
  EXPECT_EQ(seeThroughColours({0, 0, 10}, Vec3::back), (std::vector<Rgba>{red, green})) << "seen from the other end";
  EXPECT_EQ(gather.meshes().instances().size(), 2u);
  ASSERT_EQ(gather.meshes().batches().size(), 1u);
  EXPECT_EQ(gather.meshes().batches()[0].count, 2u);
  // The destroyed sphere was the only opaque piece, so the flag must fall along with the instance
  // count.
  EXPECT_FALSE(gather.meshes().hasOpaque());
}

// Frames that keep the last layout must still show each move, and lay out again when a
// drawing changes batch, loses its mesh or a renderer leaves.
TEST_F(SceneGatherTest, AKeptLayoutShowsEveryMoveAndChangeOfBatch) {
  lb::GameObject& a = Add(PrimitiveType::Box, {0, 0, 1}, Rgba::red);
  lb::GameObject& b = Add(PrimitiveType::Sphere, {0, 0, 2}, Rgba::green);
  lb::GameObject& c = Add(PrimitiveType::Box, {0, 0, 3}, Rgba::blue);
  auto drawn = [&] {
    Collect();
    std::vector<std::pair<Rgba, float>> out;  // colour and depth of each instance, as laid out
    for (const lb::MeshInstance& instance : gather.meshes().instances())
      out.emplace_back(instance.color, instance.model.GetPosition().z);
    return out;
  };
  using Drawn = std::vector<std::pair<Rgba, float>>;
  // Order follows the batches, not depth: both boxes come before the sphere at z = 2, even with
  // the blue box at z = 3.
  EXPECT_EQ(drawn(), (Drawn{{Rgba::red, 1}, {Rgba::blue, 3}, {Rgba::green, 2}}));
  c.transform().set_position({0, 0, 7});
  // A move alone changes the depth of blue but not its place: opaque instances keep their position
  // in the layout.
  EXPECT_EQ(drawn(), (Drawn{{Rgba::red, 1}, {Rgba::blue, 7}, {Rgba::green, 2}}));
  a.GetComponent<lb::MeshRenderer>()->material().color = Rgba{1, 0, 0, 0.5f};
  // Turning half clear takes red out of the box batch and puts it behind all opaque pieces, so the
  // layout cannot be reused here.
  EXPECT_EQ(drawn(), (Drawn{{Rgba::blue, 7}, {Rgba::green, 2}, {Rgba{1, 0, 0, 0.5f}, 1}}));
  // The green sphere at z = 2 now begins the opaque bounds at 1.5; the red box at z = 1 would have
  // brought them down to 0.5.
  EXPECT_EQ(gather.meshes().opaqueBounds().min().z, 1.5f) << "the see-through one is out of the box";
  lb::Destroy(*b.GetComponent<lb::MeshFilter>());
  EXPECT_EQ(drawn(), (Drawn{{Rgba::blue, 7}, {Rgba{1, 0, 0, 0.5f}, 1}}));
  c.GetComponent<lb::MeshRenderer>()->set_enabled(false);
  EXPECT_EQ(drawn(), (Drawn{{Rgba{1, 0, 0, 0.5f}, 1}}));
  // With zero alpha the piece would add nothing to the picture, so it leaves the layout instead of
  // staying in the see-through batch.
  a.GetComponent<lb::MeshRenderer>()->material().color = Rgba{1, 0, 0, 0};
  EXPECT_EQ(drawn(), Drawn{}) << "clear: nothing left to draw";
  EXPECT_TRUE(gather.meshes().batches().empty());
}

// A frame visits what is drawn, not the scene: thousands of hidden pieces are not listed.
TEST_F(SceneGatherTest, HiddenRenderersAreNotListed) {
  lb::GameObject& pool = world().CreateGameObject("Pool");
  for (int i = 0; i < 1000; ++i)
    Add(PrimitiveType::Sphere, Vec3::zero, Rgba::white).transform().SetParent(&pool.transform());
  Add(PrimitiveType::Box, {0, 0, 3}, Rgba::white);
  pool.SetActive(false);
  // Read before any gather: deactivating the parent must itself take its thousand children off the
  // list, leaving just the box.
  EXPECT_EQ(world().Service<lb::RenderLists>().meshes().size(), 1u);
  EXPECT_EQ(Gathered()[0], 1u);
}

TEST_F(SceneGatherTest, LineRibbonsRunTheirWidthAndTintedColour) {
  auto& line = world().CreateGameObject("Line").AddComponent<lb::LineRenderer>();
  const std::array<Vec3, 3> points{Vec3{0, 0, 5}, Vec3{2, 0, 5}, Vec3{4, 0, 5}};
  line.SetPositions(points);
  line.startWidth = 1;
  line.endWidth = 3;
  line.startColor = Rgba::white;
  line.endColor = Rgba{0, 0, 0, 1};
  line.material().color = Rgba{1, 0, 0, 1};
  Collect();
  std::vector<lb::ColorVertex> ribbon;
  lb::BuildLineRibbons(gather.lines(), Vec3::zero, ribbon);
  // Each segment owns six vertices, so the second one starts at index 6.
  ASSERT_EQ(ribbon.size(), 12u);  // two segments of two triangles
  // Vertices 0 and 1 lie across the start of the line, and 8 and 11 across its far end, so their
  // distances are the two widths.
  EXPECT_NEAR(Vec3::Distance(ribbon[0].position, ribbon[1].position), 1.0f, 1e-4f);
  EXPECT_NEAR(Vec3::Distance(ribbon[8].position, ribbon[11].position), 3.0f, 1e-4f);
  // The line's colour is multiplied by its material's: white by red gives red at the start, and
  // black stays black at the end.
  EXPECT_EQ(ribbon[0].color, (Rgba{1, 0, 0, 1}));
  EXPECT_EQ(ribbon[8].color, (Rgba{0, 0, 0, 1}));
}

TEST_F(SceneGatherTest, GatheringEveryFrameAllocatesNothingOnceWarm) {
  for (int i = 0; i < 300; ++i)
    Add(i % 2 ? PrimitiveType::Box : PrimitiveType::Sphere, {static_cast<float>(i), 0, 3},
        Rgba{1, 1, 1, i % 5 ? 1.0f : 0.5f});
  auto& line = world().CreateGameObject("Line").AddComponent<lb::LineRenderer>();
  line.set_positionCount(20);
  world().CreateGameObject("Sparks").AddComponent<lb::ParticleSystem>();
  // Lets the particle system run for a frame, so that there are particles to collect.
  StepFrames(1);
  // Declared outside the lambda so that both vectors keep their capacity from one frame to the
  // next.
  std::vector<lb::ColorVertex> ribbon;
  std::vector<lb::ParticleInstance> particles;
  auto frame = [&] {
    Collect();
    lb::BuildLineRibbons(gather.lines(), Vec3::zero, ribbon);
    lb::CollectParticles(gather.particles(), particles);
  };
  // The first pass may allocate while the buffers grow to this scene's size; only the second one
  // is counted.
  frame();
  EXPECT_EQ(lb::testing::CountAllocations(frame), 0u);
  // Guards against an empty success: collecting no particles would also allocate nothing.
  EXPECT_FALSE(particles.empty());
}

// A breaking wall disables hundreds of renderers at once, out of the middle of the list, with
// nothing gathering in between when headless.
TEST_F(SceneGatherTest, RenderersLeavingInBulkKeepTheOthersInOrderWithoutAllocating) {
  std::vector<lb::GameObject*> pieces;
  // Each piece's x equals its index, which lets the list's order be read back as plain numbers.
  for (int i = 0; i < 200; ++i) pieces.push_back(&Add(PrimitiveType::Box, {static_cast<float>(i), 0, 3}, Rgba::red));
  const auto& lists = world().Service<lb::RenderLists>();
  // Reads the world's list directly, with no gather beforehand, so the list must be in order on
  // its own.
  auto listedX = [&] {
    std::vector<float> xs;
    for (const lb::ListedMesh& listed : lists.meshes())
      xs.push_back(listed.renderer->gameObject().transform().position().x);
    return xs;
  };
  std::vector<float> expected;
  EXPECT_EQ(lb::testing::CountAllocations([&] {
              // Keeps 0, 3, 6 and so on up to 198: 67 pieces stay and 133 leave, scattered through
              // the whole list.
              for (int i = 0; i < 200; ++i)
                if (i % 3 != 0) pieces[static_cast<std::size_t>(i)]->SetActive(false);
            }),
            0u);
  for (int i = 0; i < 200; i += 3) expected.push_back(static_cast<float>(i));
  EXPECT_EQ(listedX(), expected);

  // Back in, each goes last; one destroyed meanwhile stays out.
  lb::Destroy(*pieces[3]);
  pieces[1]->SetActive(true);
  pieces[2]->SetActive(true);
  // Leaving and returning once more, with no gather in between, must neither list the piece twice
  // nor lose it.
  pieces[2]->SetActive(false);
  pieces[2]->SetActive(true);
  // Piece 3 was destroyed, so 66 of the survivors remain, followed by 1 and 2 in the order they
  // came back.
  expected.erase(std::find(expected.begin(), expected.end(), 3.0f));
  expected.push_back(1);
  expected.push_back(2);
  EXPECT_EQ(listedX(), expected);
  EXPECT_EQ(Gathered()[0], expected.size());
  // The destroyed piece is freed as this frame ends; the list must come through that unchanged.
  StepFrames(1);
  EXPECT_EQ(listedX(), expected);
}

}  // namespace
