/*
 * Draws ImGui's vertex and index lists as textured, scissored triangles. Create builds the shader
 * and records the vertex layout, UploadFonts makes the font texture, and Render then streams each
 * list into the same two buffers and issues its commands. Texture names travel through ImGui as
 * pointer-sized ids: UploadFonts puts the font's in, and Render turns each command's id back into
 * a GL name. Fonts must be uploaded before a frame that draws text.
 */
#include "platform/render/ImGuiGlBackend.h"

#include <imgui.h>

#include <cstddef>
#include <cstdint>

#include "platform/math/Mat4.h"
#include "platform/render/GlApi.h"

namespace lb {

namespace {

constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

// GL takes an offset into the bound buffer as a pointer.
const void* Offset(std::size_t bytes) {
  return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr): as GL asks
}

}  // namespace

Result<std::unique_ptr<ImGuiGlBackend>> ImGuiGlBackend::Create(GlslDialect dialect) {
  std::unique_ptr<ImGuiGlBackend> backend(new ImGuiGlBackend());
  if (Status made = Take(ShaderProgram::Build(kVertex, kFragment, dialect), backend->program_); !made)
    return made.problems();
  backend->projection_ = backend->program_.Uniform("uProjection");
  backend->texture_ = backend->program_.Uniform("uTexture");
  backend->vertexArray_ = GlObject::Create(GlKind::VertexArray);
  backend->vertices_ = GlObject::Create(GlKind::Buffer);
  backend->indices_ = GlObject::Create(GlKind::Buffer);
  // The vertex array records the index buffer binding and, through each glVertexAttribPointer
  // call, the vertex buffer bound at that moment. Both buffers must therefore be bound before the
  // attributes are described, and Render need only bind the vertex array to get the layout back.
  glBindVertexArray(backend->vertexArray_.id());
  glBindBuffer(GL_ARRAY_BUFFER, backend->vertices_.id());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, backend->indices_.id());
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), Offset(offsetof(ImDrawVert, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), Offset(offsetof(ImDrawVert, uv)));
  glEnableVertexAttribArray(2);
  // ImGui packs a colour into four bytes. GL_TRUE scales each from 0..255 to 0..1, so the shader
  // sees 255 as 1.0 and 51 as 0.2.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), Offset(offsetof(ImDrawVert, col)));
  // Unbound so that later index buffer bindings elsewhere do not alter this vertex array.
  glBindVertexArray(0);
  return backend;
}

void ImGuiGlBackend::UploadFonts(ImFontAtlas& atlas) {
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
  // A second call replaces the texture, since the move assignment deletes the earlier one.
  // Anything still holding the old id must not draw with it.
  fontTexture_ = GlObject::Create(GlKind::Texture);
  glBindTexture(GL_TEXTURE_2D, fontTexture_.id());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glBindTexture(GL_TEXTURE_2D, 0);
  // ImGui carries the texture's GL name in its pointer-sized id.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(fontTexture_.id())));
  atlas.ClearTexData();  // the GPU has it now
}

void ImGuiGlBackend::Render(const ImDrawData& data, int framebufferWidth, int framebufferHeight,
                            RenderStats& stats) const {
  if (framebufferWidth <= 0 || framebufferHeight <= 0 || data.CmdListsCount == 0) return;
  glViewport(0, 0, framebufferWidth, framebufferHeight);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  // Colour is mixed by source alpha, while alpha itself accumulates as coverage: 0.5 drawn over
  // 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. With the colour factors used for alpha too it would fall to
  // 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);

  const float left = data.DisplayPos.x;
  const float right = data.DisplayPos.x + data.DisplaySize.x;
  const float top = data.DisplayPos.y;
  const float bottom = data.DisplayPos.y + data.DisplaySize.y;
  Mat4 projection;
  // Maps ImGui's display rectangle to clip space with y turned over, as ImGui counts down from the
  // top. For a display at 0, 0 of 800 by 600, x runs from -1 at 0 to 1 at 800, and y from 1 at 0
  // to -1 at 600.
  projection(0, 0) = 2.0f / (right - left);
  projection(1, 1) = 2.0f / (top - bottom);
  projection(2, 2) = -1.0f;
  projection(0, 3) = (right + left) / (left - right);
  projection(1, 3) = (top + bottom) / (bottom - top);
  const float scaleX = static_cast<float>(framebufferWidth) / data.DisplaySize.x;
  const float scaleY = static_cast<float>(framebufferHeight) / data.DisplaySize.y;

  program_.Use();
  SetUniform(projection_, projection);
  SetUniform(texture_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vertexArray_.id());
  // ImDrawIdx can be configured as 16 or 32 bits wide, so the GL type follows its size.
  constexpr GLenum kIndexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.id());
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(static_cast<std::size_t>(list.VtxBuffer.Size) * sizeof(ImDrawVert)),
                 list.VtxBuffer.Data, GL_STREAM_DRAW);
    // No bind is needed here, because the vertex array bound above brings indices_ with it as the
    // element buffer.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(static_cast<std::size_t>(list.IdxBuffer.Size) * sizeof(ImDrawIdx)),
                 list.IdxBuffer.Data, GL_STREAM_DRAW);
    for (const ImDrawCmd& command : list.CmdBuffer) {
      if (command.UserCallback || command.ElemCount == 0) continue;
      // Clip rectangles come in ImGui's display coordinates, so the display origin is taken off
      // before scaling to framebuffer pixels.
      const float x0 = (command.ClipRect.x - left) * scaleX;
      const float y0 = (command.ClipRect.y - top) * scaleY;
      const float x1 = (command.ClipRect.z - left) * scaleX;
      const float y1 = (command.ClipRect.w - top) * scaleY;
      if (x1 <= x0 || y1 <= y0) continue;
      // GL measures the scissor box from the bottom left. In a framebuffer 1200 high at scale 2, a
      // clip from 100 to 150 becomes 200 to 300, so the box starts at 1200 - 300 = 900 and is 100
      // high.
      glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(framebufferHeight) - y1),
                static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(command.GetTexID())));
      // IdxOffset counts indices, while GL wants bytes into the element buffer.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.ElemCount), kIndexType,
                     Offset(command.IdxOffset * sizeof(ImDrawIdx)));
      stats.CountDraw(static_cast<int>(command.ElemCount / 3), 0);
    }
  }
  // Hands the state on with scissor and blending off and depth testing on. Face culling stays
  // disabled; MeshPass sets it for each batch it draws.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

}  // namespace lb
