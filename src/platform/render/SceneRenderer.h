#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/log/Problems.h"
#include "platform/math/Vec3.h"
#include "platform/render/RenderStats.h"
#include "platform/render/SceneGather.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/UiPainter.h"
#include "platform/ui/UiDrawList.h"

namespace lb {

class Camera;
class ColorPass;
class DebugDraw;
class MeshPass;
struct MeshLighting;
class ParticlePass;
class ShadowMap;
class SkyPass;
class StreamBuffer;
class World;

// What the host puts over the scene besides the interface.
struct FrameOverlay {
  bool paused = false;     // dims the screen and says how to resume
  RenderStats previous;    // shown by the debug overlay
  float deltaSeconds = 0;  // wall-clock frame time, for the interface library
};

struct SceneRendererSettings {
  UiFontFiles fonts = FindSystemFonts();
  Vec3 lightTravel{0.3213938f, -0.7660444f, 0.5566704f};  // unit; the sun's rays, from above and behind-left
};

// Draws a world as its main camera sees it into the bound framebuffer: instanced primitives
// with sunlight and shadow, line renderers, particles, debug shapes and labels while the debug
// overlay is shown, then the interface. It reads the scene and changes nothing in it but the
// debug shapes it has shown. Needs a current GL context for its whole life.
class SceneRenderer {
 public:
  static Result<std::unique_ptr<SceneRenderer>> Create(GlslDialect dialect, const SceneRendererSettings& settings);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  RenderStats Render(World& world, int width, int height, const FrameOverlay& overlay);

 private:
  SceneRenderer() = default;
  void DrawScene(const World& world, const Camera& camera, int width, int height, DebugDraw* debug, RenderStats& stats);
  void DrawDebugShapes(const DebugDraw& debug, const MeshLighting& lighting, Vec3 eye, Vec3 forward,
                       RenderStats& stats);

  SceneRendererSettings settings_;
  std::unique_ptr<MeshPass> meshes_;
  std::unique_ptr<ColorPass> colors_;
  std::unique_ptr<ParticlePass> particles_;
  std::unique_ptr<ShadowMap> shadow_;
  std::unique_ptr<SkyPass> sky_;
  std::unique_ptr<UiPainter> painter_;
  std::unique_ptr<StreamBuffer> sceneInstances_;
  std::unique_ptr<StreamBuffer> debugInstances_;
  std::unique_ptr<StreamBuffer> ribbonVertices_;
  std::unique_ptr<StreamBuffer> debugVertices_;

  // Kept between frames so steady frames allocate nothing.
  SceneGather gather_;
  InstanceBatcher debugSolids_;
  std::vector<ColorVertex> ribbons_;
  std::vector<ColorVertex> debugLines_;
  std::vector<ParticleInstance> particleList_;
  std::vector<UiDrawItem> uiItems_;
};

}  // namespace lb
