#include "app/WindowHost.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "app/RaceSounds.h"
#include "core/KelPrefs.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/SdlAudioDevice.h"
#include "platform/debugdraw/Debug.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/render/GameWindow.h"

namespace lb::game {

namespace {

using Clock = std::chrono::steady_clock;

constexpr lb::LogSource kHostLog{"lanebreaker"};  // the program's own lines, as on its stderr
constexpr int kMinimizedFps = 20;                 // nothing shows, so there is no need to draw fast
// A screenshot run steps every frame but draws only the last few: what a frame shows depends on
// the scene alone, and the interface library settles within a frame or two.
constexpr int kDrawnScreenshotFrames = 3;

// Stops game time while paused and gives the game back the time scale it had.
class PauseControl {
 public:
  bool paused() const { return paused_; }
  void Pause(lb::Time& time) {
    if (paused_) return;
    saved_ = time.timeScale();
    time.set_timeScale(0);
    paused_ = true;
  }
  void Resume(lb::Time& time) {
    if (!paused_) return;
    time.set_timeScale(saved_);
    paused_ = false;
  }

 private:
  bool paused_ = false;
  double saved_ = 1;
};

// Sleeps away what is left of each frame's share of a second.
class FrameLimiter {
 public:
  void Wait(int maxFps) {
    if (maxFps <= 0) {
      next_ = Clock::time_point{};
      return;
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / maxFps));
    const auto now = Clock::now();
    // After a long stall start afresh instead of racing to catch up.
    if (next_ == Clock::time_point{} || next_ + period < now) next_ = now;
    next_ += period;
    std::this_thread::sleep_until(next_);
  }

 private:
  Clock::time_point next_{};
};

std::filesystem::path NewScreenshotPath(const std::filesystem::path& dataFolder) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
  const std::filesystem::path folder = dataFolder / "screenshots";
  std::filesystem::path file = folder / (std::string(stamp) + ".png");
  std::error_code ignored;
  for (int n = 2; std::filesystem::exists(file, ignored); ++n)
    file = folder / (std::string(stamp) + "-" + std::to_string(n) + ".png");
  return file;
}

void SaveRequestedScreenshot(const lb::GameWindow& window, const std::filesystem::path& dataFolder) {
  if (dataFolder.empty()) {
    lb::Log::Warning(kHostLog, "screenshot not saved: no data folder");
    return;
  }
  const std::filesystem::path file = NewScreenshotPath(dataFolder);
  if (const lb::Status saved = window.SaveScreenshot(file); saved)
    lb::Log::Info(kHostLog, "screenshot saved to {}", file.string());
  else
    lb::Log::Warning(kHostLog, "screenshot not saved: {}", saved.error());
}

// The race's sounds on the system's output; without one the game plays silent. M's choice is
// kept in the preferences for the next launch; --mute only silences this one.
class WindowSound {
 public:
  static constexpr std::string_view kMutedKey = "SoundMuted";

  explicit WindowSound(bool mute) {
    const bool muted = mute || KelPrefs::GetBool(kMutedKey);
    auto device = lb::SdlAudioDevice::Open();
    if (!device) {
      lb::Log::Warning(kHostLog, "no sound: {}", device.error());
      return;
    }
    device_ = std::move(*device);
    lb::Log::Info(kHostLog, "sound: {}{}", device_->description(), muted ? ", muted" : "");
    audio_.emplace(MakeRaceSounds(), *device_, lb::AudioSettings{.muted = muted});
    sounds_.emplace(*audio_);
  }
  void ToggleMute() {
    if (!audio_) return;
    audio_->SetMuted(!audio_->muted());
    KelPrefs::SetBool(kMutedKey, audio_->muted());
  }

 private:
  // Destroyed in reverse: the listener, then the service (which stops the device), then the device.
  std::unique_ptr<lb::SdlAudioDevice> device_;
  std::optional<lb::AudioService> audio_;
  std::optional<RaceSounds> sounds_;
};

}  // namespace

int RunWindowHost(const WindowHostOptions& options) {
  const bool screenshotMode = !options.screenshotFile.empty();
  lb::GameWindowSettings settings;
  settings.title = options.title;
  settings.width = options.width;
  settings.height = options.height;
  settings.fitToDisplay = options.fitToDisplay;
  settings.fullscreen = options.fullscreen;
  settings.vsync = options.vsync && !screenshotMode;
  auto opened = lb::GameWindow::Open(settings);
  if (!opened) {
    std::cerr << "lanebreaker: cannot open the game window: " << opened.error() << '\n';
    return 1;
  }
  const std::unique_ptr<lb::GameWindow> window = std::move(*opened);
  lb::Log::Info(kHostLog, "window open: {}", window->description());

  lb::World& world = lb::World::Current();
  // A source already in place is the one a scripted player holds on to.
  if (!dynamic_cast<lb::ScriptedInputSource*>(lb::Input::system().source()))
    lb::Input::InstallSource<lb::ScriptedInputSource>();
  const bool personPlays = !options.beforeStep;
  const int lastFrame = std::max(options.screenshotFrames, 1);
  WindowSound sound(options.muted);
  PauseControl pause;
  FrameLimiter limiter;
  lb::SimulatedClock screenshotClock;  // screenshots come out the same on every machine
  lb::RenderStats stats;
  auto last = Clock::now();
  for (int frame = 1;; ++frame) {
    lb::HostRequests requests;
    // Looked up each frame: the game may have put another source in.
    auto* input = personPlays ? dynamic_cast<lb::ScriptedInputSource*>(lb::Input::system().source()) : nullptr;
    window->PollEvents(input, requests);
    if (requests.quit) break;
    if (requests.focusLost && !screenshotMode) {
      pause.Pause(world.time());
      if (options.onFocusLost) options.onFocusLost();
    }
    if (requests.togglePause) {
      if (pause.paused())
        pause.Resume(world.time());
      else
        pause.Pause(world.time());
    }
    if (requests.resume) pause.Resume(world.time());
    window->set_paused(pause.paused());
    if (requests.toggleFullscreen) window->ToggleFullscreen();
    if (requests.toggleDebug) lb::Debug::SetOverlayVisible(world, !lb::Debug::isOverlayVisible(world));
    if (requests.toggleMute) sound.ToggleMute();

    const auto now = Clock::now();
    const double wallSeconds = std::chrono::duration<double>(now - last).count();
    last = now;
    const double frameSeconds = screenshotMode ? screenshotClock.NextFrameSeconds() : wallSeconds;
    if (options.beforeStep)
      if (auto code = options.beforeStep()) return *code;
    world.Step(frameSeconds);
    if (world.isQuitting()) break;
    if (options.afterStep)
      if (auto code = options.afterStep()) return *code;
    if (screenshotMode && frame <= lastFrame - kDrawnScreenshotFrames) continue;

    const lb::FrameOverlay overlay{pause.paused(), stats, static_cast<float>(frameSeconds)};
    stats = window->Render(world, overlay);
    stats.frameSeconds = wallSeconds;
    if (requests.screenshot) SaveRequestedScreenshot(*window, options.dataFolder);
    if (screenshotMode && frame >= lastFrame) {
      if (const lb::Status saved = window->SaveScreenshot(options.screenshotFile); !saved) {
        std::cerr << "lanebreaker: screenshot not written: " << saved.error() << '\n';
        return 1;
      }
      return 0;
    }
    window->Present();
    limiter.Wait(window->isMinimized() ? kMinimizedFps : options.maxFps);
  }
  return 0;
}

}  // namespace lb::game
