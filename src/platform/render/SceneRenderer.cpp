/*
 * Draws one whole frame into whichever framebuffer is bound. Create builds the passes and stream
 * buffers once; Render then clears, draws the scene if there is a main camera, and paints the
 * interface and overlays on top. Within the scene, the gathered instances are uploaded once and
 * used by both the shadow pass and the colour passes, with blended content after the opaque
 * meshes. One stats object travels through the passes to collect the frame's cost.
 */
#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <chrono>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraSystem.h"
#include "platform/debugdraw/DebugDraw.h"
#include "platform/lifecycle/World.h"
#include "platform/math/Quat.h"
#include "platform/render/EffectPasses.h"
#include "platform/render/GlApi.h"
#include "platform/render/MeshPass.h"
#include "platform/render/ShadowMap.h"
#include "platform/render/SkyPass.h"
#include "platform/scene/Transform.h"
#include "platform/ui/UiSystem.h"

namespace lb {

namespace {

constexpr Rgba kNoCameraBackground{0.08f, 0.08f, 0.1f, 1.0f};

// The shake matrix acts first, on world positions: moving the world by the negative offset looks
// the same as moving the camera by the offset.
Mat4 ViewProjection(const Camera& camera, int width, int height) {
  const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
  const Mat4 shake = Mat4::TRS(-camera.shakeOffset, Quat::identity, Vec3::one);
  return camera.projectionMatrix(aspect) * camera.worldToCameraMatrix() * shake;
}

// World size of one shadow-map texel, read back from the fitted light matrix.
float ShadowTexelWorld(const Mat4& lightViewProjection) {
  // The first row's length is clip units per world unit across the map, and clip space is 2 wide.
  // For a light view 40 units wide it is 0.05, so 2 / 0.05 gives back 40, which is then divided
  // among the texels. A zero row gives 0 instead of a division by zero.
  const float scale = Vec3{lightViewProjection(0, 0), lightViewProjection(0, 1), lightViewProjection(0, 2)}.magnitude();
  return scale > 0 ? 2.0f / scale / ShadowMap::kResolution : 0.0f;
}

}  // namespace

// Needs a current GL context. Each pass is made only if the ones before it succeeded, so the
// problems returned are those of the first failure.
Result<std::unique_ptr<SceneRenderer>> SceneRenderer::Create(GlslDialect dialect,
                                                             const SceneRendererSettings& settings) {
  std::unique_ptr<SceneRenderer> renderer(new SceneRenderer());
  renderer->settings_ = settings;
  renderer->settings_.lightTravel = settings.lightTravel.normalized();
  // A zero direction cannot be normalized, yet shading and the shadow fit both need one, so light
  // then falls straight down.
  if (renderer->settings_.lightTravel == Vec3::zero) renderer->settings_.lightTravel = Vec3::down;
  Status made = Take(MeshPass::Create(dialect), renderer->meshes_);
  if (made) made = Take(ColorPass::Create(dialect), renderer->colors_);
  if (made) made = Take(ParticlePass::Create(dialect), renderer->particles_);
  if (made) made = Take(SkyPass::Create(dialect), renderer->sky_);
  if (made) made = Take(UiPainter::Create(dialect, settings.fonts), renderer->painter_);
  if (!made) return made.problems();
  renderer->shadow_ = std::make_unique<ShadowMap>();
  renderer->sceneInstances_ = std::make_unique<StreamBuffer>();
  renderer->debugInstances_ = std::make_unique<StreamBuffer>();
  renderer->ribbonVertices_ = std::make_unique<StreamBuffer>();
  renderer->debugVertices_ = std::make_unique<StreamBuffer>();
  renderer->ribbons_.reserve(1024);
  renderer->debugLines_.reserve(1024);
  renderer->particleList_.reserve(1024);
  renderer->uiItems_.reserve(128);
  // The shadow map and stream buffers report no status of their own, so GL is asked here. GL holds
  // an error until it is read, so one left over from before Create also ends up here.
  if (const GLenum problem = glGetError(); problem != GL_NO_ERROR) {
    return Problems("GL error while setting up the renderer: " + std::to_string(problem));
  }
  return renderer;
}

// Defined here, where the pass headers are included, because unique_ptr needs complete types to
// delete them.
SceneRenderer::~SceneRenderer() = default;

RenderStats SceneRenderer::Render(World& world, int width, int height, const FrameOverlay& overlay) {
  const auto start = std::chrono::steady_clock::now();
  RenderStats stats;
  width = std::max(width, 1);
  height = std::max(height, 1);
  DebugDraw* debug = world.FindService<DebugDraw>();
  const bool showDebug = debug && debug->overlayVisible;
  // Handlers run before the debug solids, lines and labels are read further down.
  if (showDebug) debug->CallHandlers();
  const CameraSystem* cameras = world.FindService<CameraSystem>();
  const Camera* camera = cameras ? cameras->main() : nullptr;

  const Rgba background = camera ? camera->backgroundColor : kNoCameraBackground;
  glViewport(0, 0, width, height);
  // Scissor and depth mask both limit glClear, so state left by earlier drawing could keep parts
  // of the old picture or depth.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(background.r, background.g, background.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Without a main camera the frame is just the background colour with the interface over it.
  if (camera) DrawScene(world, *camera, width, height, showDebug ? debug : nullptr, stats);

  painter_->BeginFrame(width, height, overlay.deltaSeconds);
  if (UiSystem* ui = world.FindService<UiSystem>()) {
    ui->BuildDrawList(uiItems_);
    painter_->DrawInterface(uiItems_);
  }
  if (showDebug) {
    painter_->DrawLabels(debug->labels(), camera);
    // Shows the stats handed in by the caller, as this frame's are not complete until EndFrame has
    // added to them.
    painter_->DrawStats(overlay.previous);
  }
  if (overlay.paused) painter_->DrawPause();
  painter_->EndFrame(stats);

  // Runs even while the overlay is hidden, so old shapes do not pile up until it is shown.
  if (debug) debug->ExpireShown(world.time().unscaledTimeAsDouble());
  stats.renderSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return stats;
}

void SceneRenderer::DrawScene(const World& world, const Camera& camera, int width, int height, DebugDraw* debug,
                              RenderStats& stats) {
  const Transform& view = camera.transform();
  const Vec3 eye = view.position();
  const Vec3 forward = view.forward();
  // Must come first: the upload, the shadow fit and all batches below read what this gathers.
  gather_.Collect(world, eye, forward);
  const InstanceBatcher& meshes = gather_.meshes();
  meshes_->Upload(*sceneInstances_, meshes.instances());

  MeshLighting lighting;
  lighting.viewProjection = ViewProjection(camera, width, height);
  lighting.toLight = -settings_.lightTravel;
  // The target may be an offscreen one rather than framebuffer 0, so it is remembered before the
  // shadow pass binds its own.
  GLint target = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
  sky_->Draw(lighting.viewProjection, stats);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // With nothing opaque there are no bounds to fit a light view to, so the shadow pass is skipped
  // and the shadow fields keep their defaults.
  if (meshes.hasOpaque()) {
    lighting.lightViewProjection =
        FitShadowView(meshes.opaqueBounds(), eye, forward, settings_.lightTravel, ShadowMap::kResolution);
    lighting.shadowTexture = shadow_->texture();
    lighting.shadowTexel = shadow_->texel();
    // One and a half texels in world units: a texel of 0.02 gives an offset of 0.03.
    lighting.normalOffset = 1.5f * ShadowTexelWorld(lighting.lightViewProjection);
    shadow_->Begin();
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light, more on steep slopes, so lit surfaces do not
    // shadow themselves in stripes. It is switched off again before the colour passes.
    glPolygonOffset(1.5f, 3.0f);
    meshes_->DrawDepth(*sceneInstances_, meshes.batches(), lighting.lightViewProjection, stats);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    // The shadow map has its own size, so the viewport must be put back along with the
    // framebuffer.
    glViewport(0, 0, width, height);
  }

  // Opaque first, then everything that blends over it.
  const auto batches = meshes.batches();
  // Relies on the batcher placing every opaque batch before the see-through ones. If none is
  // see-through, this equals the batch count and the second span is empty.
  const auto firstTransparent = static_cast<std::size_t>(
      std::find_if(batches.begin(), batches.end(), [](const InstanceBatch& b) { return b.transparent; }) -
      batches.begin());
  meshes_->Draw(*sceneInstances_, batches.first(firstTransparent), lighting, stats);

  BuildLineRibbons(gather_.lines(), eye, ribbons_);
  colors_->Draw(*ribbonVertices_, ribbons_, ColorPass::Topology::Triangles, lighting.viewProjection, stats);
  if (debug) DrawDebugShapes(*debug, lighting, eye, forward, stats);
  CollectParticles(gather_.particles(), particleList_);
  // The camera's right and up axes let the round sprites lie flat to the view.
  particles_->Draw(particleList_, lighting.viewProjection, view.right(), view.up(), stats);
  meshes_->Draw(*sceneInstances_, batches.subspan(firstTransparent), lighting, stats);
}

void SceneRenderer::DrawDebugShapes(const DebugDraw& debug, const MeshLighting& lighting, Vec3 eye, Vec3 forward,
                                    RenderStats& stats) {
  // The batcher is refilled each frame, in the order Clear, Add, Finish. Any shape other than a
  // box is drawn as a sphere.
  debugSolids_.Clear();
  for (const DebugSolid& solid : debug.solids())
    debugSolids_.Add(solid.shape == DebugSolid::Shape::Box ? PrimitiveType::Box : PrimitiveType::Sphere,
                     Mat4::TRS(solid.center, solid.rotation, solid.size), solid.color);
  debugSolids_.Finish(eye, forward);
  // Also empty when every solid was dropped, for instance with alpha 0.
  if (!debugSolids_.instances().empty()) {
    // A copy, since the caller goes on to draw see-through meshes with the original lighting and
    // its shadow map.
    MeshLighting flat = lighting;
    flat.shadowTexture = 0;
    meshes_->Upload(*debugInstances_, debugSolids_.instances());
    meshes_->Draw(*debugInstances_, debugSolids_.batches(), flat, stats);
  }
  // Two vertices per line, each pair in the line's one colour: 10 lines make 20 vertices.
  debugLines_.clear();
  for (const DebugLine& line : debug.lines())
    debugLines_.insert(debugLines_.end(), {{line.from, line.color}, {line.to, line.color}});
  colors_->Draw(*debugVertices_, debugLines_, ColorPass::Topology::Lines, lighting.viewProjection, stats);
}

}  // namespace lb
