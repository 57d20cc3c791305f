// The game in a window of each shape, drawn by the program under a virtual X server and read
// back from its PNG: the race fills the window undistorted and the interface stays on screen.
#include <gtest/gtest.h>

// PNG only; plain code, whose SIMD paths do not build without optimisation.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_SIMD
#include <stb/stb_image.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "HeadlessTest.h"
#include "PixelHues.h"
#include "ProgramRun.h"
#include "platform/render/Screenshot.h"

namespace {

using lb::PixelImage;

constexpr float kHueTolerance = 12;  // degrees

// The racers' colours, read from their materials as the renderer gets them.
struct RacerHue {
  std::string name;
  float hue = 0;
};

float HueOf(const std::string& hex) {
  const unsigned long rgb = std::stoul(hex.substr(1), nullptr, 16);
  const std::array<std::uint8_t, 3> bytes{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                          static_cast<std::uint8_t>(rgb)};
  return lb::testing::ToHsv(bytes.data()).hue;
}

RacerHue Racer(const std::string& name) {
  std::ifstream in(std::string(LB_SOURCE_DIR) + "/assets/Resources/Materials/" + name + ".json");
  const nlohmann::json material = nlohmann::json::parse(in);
  return {name, HueOf(material.at("color").get<std::string>())};
}

struct Rect {
  int x0, y0, x1, y1;  // pixels, rows from the top; x1 and y1 past the end
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
};

// The bounding box of the largest 4-connected patch of pixels that pass `inside`, within a region.
template <class Inside>
std::optional<Rect> LargestBlob(const PixelImage& image, Rect region, Inside inside) {
  std::vector<std::uint8_t> seen(static_cast<std::size_t>(image.width) * image.height, 0);
  std::vector<std::pair<int, int>> stack;
  std::optional<Rect> best;
  int bestArea = 0;
  for (int y = region.y0; y < region.y1; ++y)
    for (int x = region.x0; x < region.x1; ++x) {
      if (seen[y * image.width + x] || !inside(image.at(x, y))) continue;
      Rect box{x, y, x + 1, y + 1};
      int area = 0;
      stack.assign(1, {x, y});
      seen[y * image.width + x] = 1;
      while (!stack.empty()) {
        const auto [px, py] = stack.back();
        stack.pop_back();
        ++area;
        box = {std::min(box.x0, px), std::min(box.y0, py), std::max(box.x1, px + 1), std::max(box.y1, py + 1)};
        for (const auto& [nx, ny] : {std::pair{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}}) {
          if (nx < region.x0 || nx >= region.x1 || ny < region.y0 || ny >= region.y1) continue;
          if (seen[ny * image.width + nx] || !inside(image.at(nx, ny))) continue;
          seen[ny * image.width + nx] = 1;
          stack.push_back({nx, ny});
        }
      }
      if (area > bestArea) {
        bestArea = area;
        best = box;
      }
    }
  return best;
}

// The interface's letters: white, or light grey where a view dims them.
bool IsLetter(const std::uint8_t* rgb) {
  const lb::testing::Hsv p = lb::testing::ToHsv(rgb);
  return p.value > 0.65f && p.saturation < 0.15f;
}

int Count(const PixelImage& image, Rect region, bool (*pass)(const std::uint8_t*)) {
  int count = 0;
  for (int y = std::max(region.y0, 0); y < std::min(region.y1, image.height); ++y)
    for (int x = std::max(region.x0, 0); x < std::min(region.x1, image.width); ++x) count += pass(image.at(x, y));
  return count;
}

bool IsBlack(const std::uint8_t* rgb) { return rgb[0] < 4 && rgb[1] < 4 && rgb[2] < 4; }

struct Shot {
  PixelImage image;
  std::string out;  // the program's stdout: race events
  std::string err;  // its log
};

struct ShotRequest {
  std::string name;       // the PNG's file name, without extension
  std::string arguments;  // besides the screenshot's
  int frames = 60;
  std::string screen = "1400x1400";  // the virtual display
};

// Runs the program in a window on a virtual display of its own; the PNG stays in the build folder.
std::optional<Shot> TakeShot(const ShotRequest& request, std::string& why) {
  const std::string file = std::string(LB_WINDOW_SHOTS) + "/" + request.name + ".png";
  std::filesystem::create_directories(LB_WINDOW_SHOTS);
  std::filesystem::remove(file);
  ScratchFolder scratch("window-shot");
  const auto out = scratch.path() / "stdout";
  const auto err = scratch.path() / "stderr";
  // Mesa and SDL keep allocations until exit that are not the game's to free.
  const std::string command = std::string("env LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 HOME='") +
                              scratch.path().string() + "' '" + LB_XVFB_RUN + "' -a -s '-screen 0 " + request.screen +
                              "x24' '" + LB_LANEBREAKER + "' --no-save --assets '" + LB_SOURCE_DIR + "/assets' " +
                              request.arguments + " --screenshot '" + file +
                              "' --frames " + std::to_string(request.frames) + " >'" + out.string() + "' 2>'" +
                              err.string() + "'";
  const int status = std::system(command.c_str());
  Shot shot{{}, ReadText(out), ReadText(err)};
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    why = "the program failed: " + shot.err;
    return std::nullopt;
  }
  int channels = 0;
  stbi_uc* pixels = stbi_load(file.c_str(), &shot.image.width, &shot.image.height, &channels, 4);
  if (!pixels) {
    why = "no readable PNG at " + file;
    return std::nullopt;
  }
  shot.image.rgba.assign(pixels, pixels + static_cast<std::size_t>(shot.image.width) * shot.image.height * 4);
  stbi_image_free(pixels);
  return shot;
}

#define LB_REQUIRE_XVFB()                                                                          \
  if (std::string(LB_XVFB_RUN).empty()) GTEST_SKIP() << "xvfb-run is not installed (Debian: xvfb); " \
                                                        "the window is not tried"

struct WindowShape {
  const char* name;
  int width;
  int height;
};

constexpr WindowShape kPortrait{"Portrait", 720, 1280};
constexpr WindowShape kLandscape{"Landscape", 1280, 720};

// The interface's canvas: the reference resolution kept whole on screen.
float CanvasScale(int width, int height) { return std::min(width / 720.0f, height / 1280.0f); }

std::string WindowArguments(const WindowShape& shape) {
  return "--level 0 --seed 1 --window " + std::to_string(shape.width) + "x" + std::to_string(shape.height);
}

// The thing whose shape shows distortion: a bot's ball lying on the grey field in front of the
// lanes at the start, the largest patch of its colour in the lower part of the picture.
// (Point it at a racer's round head once the racers have one.)
std::optional<Rect> ShapeMarker(const PixelImage& image) {
  const float green = Racer("Green").hue;
  const Rect lowerPart{0, image.height * 6 / 10, image.width, image.height};
  return LargestBlob(image, lowerPart,
                     [green](const std::uint8_t* rgb) { return lb::testing::NearHue(rgb, green, kHueTolerance); });
}

struct ScreenCase {
  const char* name;
  WindowShape shape;
  bool racing;  // with the autopilot at frame 1800, else the start view at frame 60
  std::vector<std::string> racersInView;
};
void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }

class WindowScreenshot : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(WindowScreenshot, FillsTheWindowWithTheRaceAndKeepsTheInterfaceOnScreen) {
  LB_REQUIRE_XVFB();
  const ScreenCase& c = GetParam();
  const WindowShape& shape = c.shape;
  std::string why;
  const auto shot = TakeShot({std::string("window_") + c.name,
                              WindowArguments(shape) + (c.racing ? " --autopilot" : ""), c.racing ? 1800 : 60},
                             why);
  ASSERT_TRUE(shot) << why;
  const PixelImage& image = shot->image;
  ASSERT_EQ(image.width, shape.width);
  ASSERT_EQ(image.height, shape.height);
  const int pixels = image.width * image.height;
  const Rect whole{0, 0, image.width, image.height};

  // A frame drawn for another size leaves an undrawn (black) part of the window.
  EXPECT_LT(Count(image, whole, IsBlack), pixels / 200) << "part of the window is not drawn";
  for (const std::string& name : c.racersInView) {
    const RacerHue racer = Racer(name);
    EXPECT_GT(lb::testing::CountHue(image, racer.hue, kHueTolerance), pixels / 100) << name << " covers too little";
  }

  // The level label is anchored to the top-left corner, at 24 canvas units from both edges.
  const float scale = CanvasScale(shape.width, shape.height);
  auto canvasBox = [scale](float x0, float y0, float x1, float y1) {
    return Rect{static_cast<int>(x0 * scale), static_cast<int>(y0 * scale), static_cast<int>(x1 * scale),
                static_cast<int>(y1 * scale)};
  };
  EXPECT_GT(Count(image, canvasBox(24, 24, 254, 94), IsLetter), static_cast<int>(250 * scale * scale))
      << "no level label";
  EXPECT_EQ(Count(image, canvasBox(0, 0, 20, 20), IsLetter), 0) << "the label reaches past its corner";

  if (c.racing) {
    EXPECT_NE(shot->out.find("event OnStart"), std::string::npos) << "the autopilot did not start the race";
  } else {
    // "Tap to start", 300 canvas units below the middle: centred and whole in either shape.
    const int middle = image.height / 2;
    const Rect band{0, middle + static_cast<int>(250 * scale), image.width, middle + static_cast<int>(350 * scale)};
    const auto letters = LargestBlob(image, band, IsLetter);
    ASSERT_TRUE(letters) << "no start prompt";
    int left = image.width;
    int right = 0;
    for (int y = band.y0; y < band.y1; ++y)
      for (int x = 0; x < image.width; ++x)
        if (IsLetter(image.at(x, y))) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    EXPECT_NEAR((left + right) / 2.0, image.width / 2.0, image.width * 0.03) << "the prompt is off centre";
    EXPECT_GT(left, 0);
    EXPECT_LT(right, image.width - 1);
  }
}

// The portrait phone frames the player's lane and the next one; a wider window shows every lane.
INSTANTIATE_TEST_SUITE_P(
    Shapes, WindowScreenshot,
    ::testing::Values(ScreenCase{"PortraitStart", kPortrait, false, {"Blue", "Green"}},
                      ScreenCase{"LandscapeStart", kLandscape, false, {"Blue", "Green", "Pink", "Purple"}},
                      ScreenCase{"PortraitRace", kPortrait, true, {"Blue", "Green"}},
                      ScreenCase{"LandscapeRace", kLandscape, true, {"Blue", "Green", "Pink", "Purple"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both shapes see the scene through the same vertical view, so the same thing is drawn at the
// same shape, only scaled by the ratio of the heights; a stretched picture changes its shape.
void ExpectSameShape(const Rect& portrait, const Rect& other, double heightRatio, const char* what) {
  const double portraitShape = static_cast<double>(portrait.width()) / portrait.height();
  const double otherShape = static_cast<double>(other.width()) / other.height();
  EXPECT_NEAR(otherShape / portraitShape, 1.0, 0.12) << what << ": " << other.width() << "x" << other.height()
                                                     << " against " << portrait.width() << "x" << portrait.height();
  EXPECT_NEAR(static_cast<double>(other.height()) / portrait.height(), heightRatio, heightRatio * 0.12) << what;
}

TEST(WindowScreenshotShape, TheSameThingKeepsItsShapeInPortraitLandscapeAndFullscreen) {
  LB_REQUIRE_XVFB();
  std::string why;
  const auto portrait = TakeShot({"shape_portrait", WindowArguments(kPortrait)}, why);
  ASSERT_TRUE(portrait) << why;
  const auto landscape = TakeShot({"shape_landscape", WindowArguments(kLandscape)}, why);
  ASSERT_TRUE(landscape) << why;
  // Opened fullscreen on a display of another shape than the window asked for.
  const auto fullscreen = TakeShot({"shape_fullscreen", WindowArguments(kPortrait) + " --fullscreen", 60, "1600x900"},
                                   why);
  ASSERT_TRUE(fullscreen) << why;
  ASSERT_EQ(fullscreen->image.width, 1600);
  ASSERT_EQ(fullscreen->image.height, 900);
  EXPECT_LT(Count(fullscreen->image, {0, 0, 1600, 900}, IsBlack), 1600 * 900 / 200) << "part of the screen is not drawn";

  const auto inPortrait = ShapeMarker(portrait->image);
  const auto inLandscape = ShapeMarker(landscape->image);
  const auto inFullscreen = ShapeMarker(fullscreen->image);
  ASSERT_TRUE(inPortrait && inLandscape && inFullscreen) << "the marker is not in view";
  ASSERT_GT(inPortrait->height(), 20) << "too small a marker to measure";
  ExpectSameShape(*inPortrait, *inLandscape, 720.0 / 1280.0, "landscape");
  ExpectSameShape(*inPortrait, *inFullscreen, 900.0 / 1280.0, "fullscreen");
}

// Each launch of the window deals a new race and says which, so that it can be played again.
TEST(WindowSeed, EachLaunchDrawsAFreshSeedAndLogsIt) {
  LB_REQUIRE_XVFB();
  const std::regex logged(R"(Seed (\d+) \(--seed \1 plays this race again\))");
  std::vector<std::string> seeds;
  for (int launch = 0; launch < 2; ++launch) {
    std::string why;
    const auto shot = TakeShot({"seed", "--level 0 --window 90x160", 2}, why);
    ASSERT_TRUE(shot) << why;
    std::smatch seed;
    ASSERT_TRUE(std::regex_search(shot->err, seed, logged)) << shot->err;
    seeds.push_back(seed[1]);
  }
  EXPECT_NE(seeds[0], seeds[1]);

  std::string why;
  const auto chosen = TakeShot({"seed", "--level 0 --seed 7 --window 90x160", 2}, why);
  ASSERT_TRUE(chosen) << why;
  EXPECT_EQ(chosen->err.find("Seed "), std::string::npos) << "a chosen seed is the player's own";
}

}  // namespace
