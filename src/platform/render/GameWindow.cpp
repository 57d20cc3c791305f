/*
 * Joins the window, the scene renderer and the input bridge into one object for the host. Open
 * creates them in order of need, the renderer after the window whose GL context it uses. A frame
 * goes through PollEvents, Render and Present, with SaveScreenshot between the last two when
 * wanted.
 */
#include "platform/render/GameWindow.h"

#include "platform/input/Screen.h"
#include "platform/render/GlApi.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SdlInputBridge.h"

namespace lb {

GameWindow::GameWindow() : bridge_(std::make_unique<SdlInputBridge>()) {}

// Defined here because destroying the unique_ptr members needs the full types, which the header
// only declares.
GameWindow::~GameWindow() = default;

Result<std::unique_ptr<GameWindow>> GameWindow::Open(const GameWindowSettings& settings) {
  std::unique_ptr<GameWindow> game(new GameWindow());
  GlWindowSettings windowSettings;
  windowSettings.title = settings.title;
  windowSettings.width = settings.width;
  windowSettings.height = settings.height;
  windowSettings.fitToDisplay = settings.fitToDisplay;
  windowSettings.fullscreen = settings.fullscreen;
  windowSettings.vsync = settings.vsync;
  if (Status made = Take(GlWindow::Open(windowSettings), game->window_); !made) return made.problems();
  if (Status made = Take(SceneRenderer::Create(game->window_->dialect(), SceneRendererSettings{}), game->renderer_);
      !made)
    return made.problems();
  // Gives Screen a real size before the first PollEvents.
  game->UpdateScreenSize();
  return game;
}

void GameWindow::UpdateScreenSize() {
  Screen::SetSize(window_->drawableWidth(), window_->drawableHeight());
  bridge_->set_pixelsPerPoint(window_->pixelsPerPoint());
}

void GameWindow::PollEvents(ScriptedInputSource* input, HostRequests& requests) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    // Only window events are filtered by window; other kinds reach the bridge whichever window
    // they name.
    if (event.type == SDL_WINDOWEVENT && event.window.windowID != window_->id()) continue;
    bridge_->Handle(event, input, requests);
  }
  // Every frame, not only on a resize: a fullscreen switch may change the drawable size before
  // or without its event.
  UpdateScreenSize();
}

void GameWindow::set_paused(bool paused) { bridge_->set_paused(paused); }

RenderStats GameWindow::Render(World& world, const FrameOverlay& overlay) {
  // Framebuffer 0 is the window's own; another one may still be bound from earlier drawing.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return renderer_->Render(world, window_->drawableWidth(), window_->drawableHeight(), overlay);
}

Status GameWindow::SaveScreenshot(const std::filesystem::path& file) const {
  // Reads the back buffer, whose content is undefined after a swap, so this cannot wait until
  // after Present.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return WritePng(ReadFramebuffer(window_->drawableWidth(), window_->drawableHeight()), file);
}

void GameWindow::Present() { window_->Swap(); }

void GameWindow::ToggleFullscreen() {
  window_->SetFullscreen(!window_->isFullscreen());
  // Screen has the new size at once, without waiting for the next PollEvents.
  UpdateScreenSize();
}

bool GameWindow::isMinimized() const { return window_->isMinimized(); }
bool GameWindow::vsync() const { return window_->vsync(); }
std::string GameWindow::description() const { return window_->description(); }

}  // namespace lb
