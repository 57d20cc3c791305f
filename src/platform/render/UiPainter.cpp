/*
 * Paints the interface, debug labels, frame statistics and pause screen through Dear ImGui. A
 * frame runs BeginFrame, then the Draw calls, then EndFrame, which hands the collected lists to
 * the backend. Interface items and labels go to ImGui's background list, the statistics are a
 * window above it, and the pause screen uses the foreground list over both. Width measures text
 * for TextLayout and DrawPieceAt draws it, both through Pick, so the two have to agree. Canvas
 * positions have y up and are flipped here, since ImGui's y runs down.
 */
#include "platform/render/UiPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <system_error>

#include "platform/camera/Camera.h"
#include "platform/debugdraw/DebugDraw.h"
#include "platform/log/Log.h"
#include "platform/render/ImGuiGlBackend.h"
#include "platform/ui/Graphic.h"

namespace lb {

namespace {

// Sizes the fonts are baked at; text is scaled from the nearer one, so it stays sharp from
// the smallest label to a large title.
constexpr float kSmallBake = 18;
constexpr float kLargeBake = 48;
constexpr float kLargeFrom = 27;  // pixels and up use the large bake

ImU32 Colour(Rgba c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

bool Exists(const std::filesystem::path& file) {
  std::error_code ignored;
  return !file.empty() && std::filesystem::is_regular_file(file, ignored);
}

ImFont* AddFont(ImFontAtlas& atlas, const std::filesystem::path& file, float size) {
  ImFontConfig config;
  config.OversampleH = size < kLargeFrom ? 2 : 1;
  config.OversampleV = 1;
  return atlas.AddFontFromFileTTF(file.c_str(), size, &config);
}

}  // namespace

// The first folder with the regular face wins, even if a later one also has the bold. A missing
// bold is left empty and no font at all gives empty paths; Create copes with both.
UiFontFiles FindSystemFonts() {
  const std::filesystem::path folders[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF",
                                           "/usr/share/fonts/dejavu"};
  for (const auto& folder : folders) {
    UiFontFiles files{folder / "DejaVuSans.ttf", folder / "DejaVuSans-Bold.ttf"};
    if (Exists(files.regular)) {
      if (!Exists(files.bold)) files.bold.clear();
      return files;
    }
  }
  return {};
}

Result<std::unique_ptr<UiPainter>> UiPainter::Create(GlslDialect dialect, const UiFontFiles& fonts) {
  std::unique_ptr<UiPainter> painter(new UiPainter());
  // A failure here returns before there is an ImGui context, which is why the destructor tests
  // context_.
  if (Status made = Take(ImGuiGlBackend::Create(dialect), painter->backend_); !made) return made.problems();
  painter->context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(painter->context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of ours is an ImGui window worth remembering
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();

  ImFontAtlas& atlas = *io.Fonts;
  if (Exists(fonts.regular)) {
    painter->regular_ = {AddFont(atlas, fonts.regular, kSmallBake), AddFont(atlas, fonts.regular, kLargeBake)};
    if (Exists(fonts.bold)) {
      painter->bold_ = {AddFont(atlas, fonts.bold, kSmallBake), AddFont(atlas, fonts.bold, kLargeBake)};
      // Half a bold family does not count: both sizes have to load, or the regular faces stand in
      // and bold is faked.
      painter->trueBold_ = painter->bold_[0] && painter->bold_[1];
    }
  }
  if (!painter->regular_[0] || !painter->regular_[1]) {
    Log::Warning("Interface font not found ({}); using the built-in bitmap font", fonts.regular.string());
    ImFont* builtIn = atlas.AddFontDefault();
    painter->regular_ = {builtIn, builtIn};
  }
  // This has to come after the built-in fallback, so that a faked bold never copies a null font.
  if (!painter->trueBold_) painter->bold_ = painter->regular_;
  painter->backend_->UploadFonts(atlas);
  return painter;
}

UiPainter::~UiPainter() {
  if (context_) ImGui::DestroyContext(context_);
}

// Index 0 is the 18 pixel bake and 1 the 48: size 26 uses the first, 27 the second.
const ImFont* UiPainter::Pick(float size, bool bold) const {
  const auto& family = bold ? bold_ : regular_;
  return family[size >= kLargeFrom ? 1 : 0];
}

// Measures without wrapping or a width limit. The text need not be null-terminated, hence the
// explicit end. Faked bold is drawn twice, one pixel apart, so it takes one pixel more; both
// places have to change together.
float UiPainter::Width(std::string_view text, float size, bool bold) const {
  const float width = Pick(size, bold)->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
  return bold && !trueBold_ ? width + 1.0f : width;
}

void UiPainter::BeginFrame(int width, int height, float deltaSeconds) {
  ImGui::SetCurrentContext(context_);
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(width_), static_cast<float>(height_));
  // ImGui requires a frame time above zero, so a delta of 0 is passed on as a tiny one.
  io.DeltaTime = std::max(deltaSeconds, 1e-4f);
  ImGui::NewFrame();
}

void UiPainter::DrawPiece(ImDrawList& list, const PlacedText& piece, Rgba tint) const {
  DrawPieceAt(list, piece, 0, 0, Colour(piece.color * tint));
}

void UiPainter::DrawPieceAt(ImDrawList& list, const PlacedText& piece, float dx, float dy, unsigned colour) const {
  const ImFont* font = Pick(piece.size, piece.bold);
  const char* begin = piece.text.data();
  const char* end = begin + piece.text.size();
  list.AddText(font, piece.size, ImVec2(piece.x + dx, piece.y + dy), colour, begin, end);
  if (piece.bold && !trueBold_)
    list.AddText(font, piece.size, ImVec2(piece.x + dx + 1.0f, piece.y + dy), colour, begin, end);
}

void UiPainter::DrawRect(ImDrawList& list, const UiDrawItem& item, ImVec2 min, ImVec2 max) const {
  // A radius past half the shorter side is cut: 40 on a 100 by 50 rectangle becomes 25, giving
  // round ends.
  const float rounding = std::clamp(item.cornerRadius, 0.0f, 0.5f * std::min(max.x - min.x, max.y - min.y));
  if (item.shadowColor.a > 0) {
    // Screen y runs down, canvas y up.
    const ImVec2 offset(item.shadowOffset.x, -item.shadowOffset.y);
    list.AddRectFilled(ImVec2(min.x + offset.x, min.y + offset.y), ImVec2(max.x + offset.x, max.y + offset.y),
                       Colour(item.shadowColor), rounding);
  }
  list.AddRectFilled(min, max, Colour(item.color), rounding);
  if (item.outlineColor.a > 0 && item.outlineWidth > 0) {
    // Kept inside the rectangle, so a button's outline never grows it.
    const float half = item.outlineWidth * 0.5f;
    // ImGui centres the stroke on its path, so a 4 pixel outline is moved in by 2 and its outer
    // edge meets the rectangle's. The corner radius shrinks with it, from 10 to 8, to stay
    // parallel.
    list.AddRect(ImVec2(min.x + half, min.y + half), ImVec2(max.x - half, max.y - half), Colour(item.outlineColor),
                 std::max(0.0f, rounding - half), 0, item.outlineWidth);
  }
}

// Expects layout_ to hold this item's pieces, so Lay has to run just before. All shadows go down
// first, then all outlines, then the text, so no piece's outline covers a neighbour's letters.
void UiPainter::DrawText(ImDrawList& list, const UiDrawItem& item) const {
  if (item.shadowColor.a > 0) {
    const ImU32 shadow = Colour(item.shadowColor);
    for (const PlacedText& piece : layout_.pieces())
      DrawPieceAt(list, piece, item.shadowOffset.x, -item.shadowOffset.y, shadow);
  }
  if (item.outlineColor.a > 0 && item.outlineWidth > 0) {
    // Eight copies around the text read as an outline at the sizes we use.
    const ImU32 outline = Colour(item.outlineColor);
    const float w = item.outlineWidth;
    // Keeps the corner copies as far away as the straight ones: for a width of 2, about 1.41 each
    // way.
    constexpr float kDiagonal = 0.7071f;
    const ImVec2 around[] = {{w, 0},
                             {-w, 0},
                             {0, w},
                             {0, -w},
                             {w * kDiagonal, w * kDiagonal},
                             {-w * kDiagonal, w * kDiagonal},
                             {w * kDiagonal, -w * kDiagonal},
                             {-w * kDiagonal, -w * kDiagonal}};
    for (const PlacedText& piece : layout_.pieces())
      for (const ImVec2& d : around) DrawPieceAt(list, piece, d.x, d.y, outline);
  }
  for (const PlacedText& piece : layout_.pieces()) DrawPiece(list, piece, item.color);
}

void UiPainter::DrawCentred(ImDrawList& list, std::string_view text, float x, float y, float size, Rgba color,
                            bool bold) const {
  const float width = Width(text, size, bold);
  PlacedText piece{text, x - width * 0.5f, y - size * 0.5f, size, color, bold};
  // A dark copy under it keeps it readable over any scene.
  PlacedText shadow = piece;
  shadow.x += 1.0f;
  shadow.y += 1.0f;
  shadow.color = Rgba{0, 0, 0, 0.75f * color.a};
  // The colour is already in each piece, so the tint is white and changes nothing.
  DrawPiece(list, shadow, Rgba::white);
  DrawPiece(list, piece, Rgba::white);
}

void UiPainter::DrawInterface(std::span<const UiDrawItem> items) {
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  const auto h = static_cast<float>(height_);
  for (const UiDrawItem& item : items) {
    // With a window height of 720, a box at y 100 and 50 high has its top at 570 and its bottom at
    // 620.
    const ImVec2 clipMin(item.clip.x, h - (item.clip.y + item.clip.height));
    const ImVec2 clipMax(item.clip.x + item.clip.width, h - item.clip.y);
    if (clipMax.x <= clipMin.x || clipMax.y <= clipMin.y) continue;
    list.PushClipRect(clipMin, clipMax, false);
    const ImVec2 min(item.rect.x, h - (item.rect.y + item.rect.height));
    const ImVec2 max(item.rect.x + item.rect.width, h - item.rect.y);
    switch (item.kind) {
      case UiDrawItem::Kind::Rect: DrawRect(list, item, min, max); break;
      case UiDrawItem::Kind::Circle:
        list.AddCircleFilled(ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f), item.rect.width * 0.5f,
                             Colour(item.color), 0);
        break;
      case UiDrawItem::Kind::Text:
        if (item.text) {
          layout_.Lay(item.text->runs(), item.scale, kMinTextSize, PixelBox{min.x, min.y, max.x - min.x, max.y - min.y},
                      item.text->alignment, *this);
          DrawText(list, item);
        }
        break;
    }
    list.PopClipRect();
  }
}

void UiPainter::DrawLabels(std::span<const DebugLabel> labels, const Camera* camera) {
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  const Vec2 screen{static_cast<float>(width_), static_cast<float>(height_)};
  for (const DebugLabel& label : labels) {
    Vec2 at = label.point.xy();
    // Labels without a world point are already in screen pixels and need no camera. World ones are
    // projected, dropped when at or behind the camera, and only they get the offset.
    if (label.worldPoint) {
      if (!camera) continue;
      const Vec3 projected = camera->WorldToScreenPoint(label.point, screen);
      if (projected.z <= 0) continue;
      at = projected.xy() + label.offset;
    }
    DrawCentred(list, label.text, at.x, screen.y - at.y, std::max(label.size, kMinTextSize), label.color, false);
  }
}

void UiPainter::DrawStats(const RenderStats& stats) {
  ImGui::SetNextWindowPos(ImVec2(8, 8));
  ImGui::SetNextWindowBgAlpha(0.6f);
  constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                      ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize |
                                      ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
  if (ImGui::Begin("Frame statistics", nullptr, kFlags)) {
    // Without a frame time this shows 0 fps; 0.02 seconds gives 20.00 ms and 50 fps.
    const double fps = stats.frameSeconds > 0 ? 1.0 / stats.frameSeconds : 0.0;
    ImGui::Text("frame %.2f ms (%.0f fps)", stats.frameSeconds * 1000.0, fps);
    ImGui::Text("render %.2f ms", stats.renderSeconds * 1000.0);
    ImGui::Text("draw calls %d", stats.drawCalls);
    ImGui::Text("instances %d, triangles %d", stats.instances, stats.triangles);
  }
  ImGui::End();
}

void UiPainter::DrawPause() {
  ImDrawList& list = *ImGui::GetForegroundDrawList();
  const auto w = static_cast<float>(width_);
  const auto h = static_cast<float>(height_);
  list.AddRectFilled(ImVec2(0, 0), ImVec2(w, h), Colour(Rgba{0, 0, 0, 0.55f}));
  // At 1280 by 720 the title is 64.8 pixels and the hint about 22.7, placed 77.8 below it, unless
  // kMinTextSize is larger.
  const float title = std::max(kMinTextSize, std::min(w, h) * 0.09f);
  DrawCentred(list, "Paused", w * 0.5f, h * 0.45f, title, Rgba::white, true);
  DrawCentred(list, "Press Esc or tap to resume", w * 0.5f, h * 0.45f + title * 1.2f,
              std::max(kMinTextSize, title * 0.35f), Rgba{1, 1, 1, 0.85f}, false);
}

void UiPainter::EndFrame(RenderStats& stats) {
  // Closes the frame and turns the lists into draw data, so nothing more can be drawn until the
  // next BeginFrame.
  ImGui::Render();
  backend_->Render(*ImGui::GetDrawData(), width_, height_, stats);
}

}  // namespace lb
