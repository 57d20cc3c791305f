#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/log/Problems.h"
#include "platform/math/Rgba.h"
#include "platform/render/RenderStats.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/UiDrawList.h"

struct ImDrawList;
struct ImVec2;
struct ImFont;
struct ImGuiContext;

namespace lb {

class Camera;
class ImGuiGlBackend;
struct DebugLabel;

// TrueType files for the interface; empty paths fall back to Dear ImGui's built-in font.
struct UiFontFiles {
  std::filesystem::path regular;
  std::filesystem::path bold;
};

// A sans-serif family installed with the system, where one is found.
UiFontFiles FindSystemFonts();

// Draws the flat layer over the scene through Dear ImGui: the interface's draw list, debug
// labels, the statistics panel and the pause screen. Owns its ImGui context.
class UiPainter final : public TextMetrics {
 public:
  static constexpr float kMinTextSize = 12;  // pixels: smaller text is raised to this

  static Result<std::unique_ptr<UiPainter>> Create(GlslDialect dialect, const UiFontFiles& fonts);
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  void BeginFrame(int width, int height, float deltaSeconds);
  void DrawInterface(std::span<const UiDrawItem> items);
  // World labels are projected with the camera; without one only screen labels show.
  void DrawLabels(std::span<const DebugLabel> labels, const Camera* camera);
  void DrawStats(const RenderStats& stats);
  void DrawPause();
  // Sends everything drawn since BeginFrame to the bound framebuffer.
  void EndFrame(RenderStats& stats);

  float Width(std::string_view text, float size, bool bold) const override;

 private:
  UiPainter() = default;
  const ImFont* Pick(float size, bool bold) const;
  void DrawPiece(ImDrawList& list, const PlacedText& piece, Rgba tint) const;
  void DrawPieceAt(ImDrawList& list, const PlacedText& piece, float dx, float dy, unsigned colour) const;
  // Shadow, fill and outline of a rectangle; text with its shadow and outline, from layout_.
  void DrawRect(ImDrawList& list, const UiDrawItem& item, ImVec2 min, ImVec2 max) const;
  void DrawText(ImDrawList& list, const UiDrawItem& item) const;
  void DrawCentred(ImDrawList& list, std::string_view text, float x, float y, float size, Rgba color, bool bold) const;

  ImGuiContext* context_ = nullptr;
  std::unique_ptr<ImGuiGlBackend> backend_;
  std::array<ImFont*, 2> regular_{};  // baked small and large
  std::array<ImFont*, 2> bold_{};
  bool trueBold_ = false;  // false: bold is drawn twice, a pixel apart
  TextLayout layout_;
  int width_ = 1;
  int height_ = 1;
};

}  // namespace lb
