#pragma once

#include <memory>
#include <string>

#include "platform/log/Problems.h"
#include "platform/render/GlObject.h"
#include "platform/render/RenderStats.h"
#include "platform/render/ShaderProgram.h"

struct ImDrawData;
struct ImFontAtlas;

namespace lb {

// Draws Dear ImGui's draw data with our GL objects and shader dialect.
class ImGuiGlBackend {
 public:
  static Result<std::unique_ptr<ImGuiGlBackend>> Create(GlslDialect dialect);

  // Builds the atlas into a texture and tells the atlas its id.
  void UploadFonts(ImFontAtlas& atlas);
  // One draw call per command of the draw data, into the bound framebuffer.
  void Render(const ImDrawData& data, int framebufferWidth, int framebufferHeight, RenderStats& stats) const;

 private:
  ImGuiGlBackend() = default;
  ShaderProgram program_;
  GlObject vertexArray_;
  GlObject vertices_;
  GlObject indices_;
  GlObject fontTexture_;
  int projection_ = -1;
  int texture_ = -1;
};

}  // namespace lb
