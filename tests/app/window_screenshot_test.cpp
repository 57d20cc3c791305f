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
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "PixelHues.h"
#include "ProgramRun.h"
#include "headless_fixture.h"
#include "platform/render/Screenshot.h"

namespace lb::game {

namespace {

using lb::testing::ReadText;
using lb::testing::ScratchFolder;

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

// The bounding box of the 4-connected patch of pixels that pass `inside` round a seed, within a
// region; `seen` marks what was visited.
template <class Inside>
Rect Grow(const PixelImage& image, Rect region, std::pair<int, int> seed, Inside inside,
          std::vector<std::uint8_t>& seen, int& area) {
  Rect box{seed.first, seed.second, seed.first + 1, seed.second + 1};
  std::vector<std::pair<int, int>> stack{seed};
  seen[static_cast<std::size_t>(seed.second * image.width + seed.first)] = 1;
  area = 0;
  while (!stack.empty()) {
    const auto [px, py] = stack.back();
    stack.pop_back();
    ++area;
    box = {std::min(box.x0, px), std::min(box.y0, py), std::max(box.x1, px + 1), std::max(box.y1, py + 1)};
    for (const auto& [nx, ny] : {std::pair{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}}) {
      if (nx < region.x0 || nx >= region.x1 || ny < region.y0 || ny >= region.y1) continue;
      if (seen[static_cast<std::size_t>(ny * image.width + nx)] || !inside(image.at(nx, ny))) continue;
      seen[static_cast<std::size_t>(ny * image.width + nx)] = 1;
      stack.push_back({nx, ny});
    }
  }
  return box;
}

// The bounding box of the patch round a seed that passes `inside`.
template <class Inside>
Rect GrownBlob(const PixelImage& image, Rect region, std::pair<int, int> seed, Inside inside) {
  std::vector<std::uint8_t> seen(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);
  int area = 0;
  return Grow(image, region, seed, inside, seen, area);
}

// The bounding box of the largest 4-connected patch of pixels that pass `inside`, within a region,
// among those whose box `accept` takes.
template <class Inside, class Accept>
std::optional<Rect> LargestBlob(const PixelImage& image, Rect region, Inside inside, Accept accept) {
  std::vector<std::uint8_t> seen(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);
  std::optional<Rect> best;
  int bestArea = 0;
  for (int y = region.y0; y < region.y1; ++y)
    for (int x = region.x0; x < region.x1; ++x) {
      if (seen[static_cast<std::size_t>(y * image.width + x)] || !inside(image.at(x, y))) continue;
      int area = 0;
      const Rect box = Grow(image, region, {x, y}, inside, seen, area);
      if (area > bestArea && accept(box)) {
        bestArea = area;
        best = box;
      }
    }
  return best;
}

template <class Inside>
std::optional<Rect> LargestBlob(const PixelImage& image, Rect region, Inside inside) {
  return LargestBlob(image, region, inside, [](const Rect&) { return true; });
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

// Letter pixels in a region besides its commonest colour: a bright floor or sky drawn flat behind
// the interface is not a letter.
int CountLettersOverFlatGround(const PixelImage& image, Rect region) {
  std::map<std::uint32_t, int> colours;
  for (int y = region.y0; y < region.y1; ++y)
    for (int x = region.x0; x < region.x1; ++x) {
      const std::uint8_t* p = image.at(x, y);
      ++colours[p[0] << 16 | p[1] << 8 | p[2]];
    }
  const auto flat = std::max_element(colours.begin(), colours.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  int count = 0;
  for (int y = region.y0; y < region.y1; ++y)
    for (int x = region.x0; x < region.x1; ++x) {
      const std::uint8_t* p = image.at(x, y);
      count += IsLetter(p) && (p[0] << 16 | p[1] << 8 | p[2]) != static_cast<int>(flat->first);
    }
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
                              request.arguments + " --screenshot '" + file + "' --frames " +
                              std::to_string(request.frames) + " >'" + out.string() + "' 2>'" + err.string() + "'";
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
  shot.image.rgba.assign(
      pixels, pixels + static_cast<std::size_t>(shot.image.width) * static_cast<std::size_t>(shot.image.height) * 4);
  stbi_image_free(pixels);
  return shot;
}

#define LB_REQUIRE_XVFB()                                      \
  if (std::string(LB_XVFB_RUN).empty())                        \
  GTEST_SKIP() << "xvfb-run is not installed (Debian: xvfb); " \
                  "the window is not tried"

struct WindowShape {
  const char* name;
  int width;
  int height;
};

constexpr WindowShape kPortrait{"Portrait", 720, 1280};
constexpr WindowShape kLandscape{"Landscape", 1280, 720};

// The interface's canvas: the reference resolution kept whole on screen.
float CanvasScale(int width, int height) {
  return std::min(static_cast<float>(width) / 720.0f, static_cast<float>(height) / 1280.0f);
}

std::string WindowArguments(const WindowShape& shape) {
  return "--level 0 --seed 1 --window " + std::to_string(shape.width) + "x" + std::to_string(shape.height);
}

// The racers' skin: a warm, pale tone, lit or shaded (the cannons' wood is darker and stronger).
bool IsSkin(const std::uint8_t* rgb, float darkest) {
  const lb::testing::Hsv p = lb::testing::ToHsv(rgb);
  return p.hue >= 12 && p.hue <= 40 && p.saturation > 0.15f && p.saturation < 0.5f && p.value > darkest;
}
bool IsLitSkin(const std::uint8_t* rgb) { return IsSkin(rgb, 0.5f); }
bool IsAnySkin(const std::uint8_t* rgb) { return IsSkin(rgb, 0.25f); }

// The racers' colours on the picture, except the flat ones of lanes and bridges: a lit surface facing
// up draws in one colour (and its shadow in another), while a round cap is shaded across.
class CapColours {
 public:
  explicit CapColours(const PixelImage& image) {
    for (const char* name : {"Blue", "Green", "Pink", "Purple"}) hues_.push_back(Racer(name).hue);
    std::map<std::uint32_t, int> counts;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if (RacerHue(image.at(x, y))) ++counts[Key(image.at(x, y))];
    std::vector<std::pair<int, std::uint32_t>> byCount;
    for (const auto& [key, count] : counts) byCount.push_back({count, key});
    std::sort(byCount.rbegin(), byCount.rend());
    // Each racer's lane, lit and in shadow.
    for (std::size_t i = 0; i < std::min<std::size_t>(byCount.size(), 2 * hues_.size()); ++i)
      flat_.push_back(byCount[i].second);
  }
  bool operator()(const std::uint8_t* rgb) const {
    return RacerHue(rgb) && std::find(flat_.begin(), flat_.end(), Key(rgb)) == flat_.end();
  }

 private:
  static std::uint32_t Key(const std::uint8_t* rgb) { return rgb[0] << 16 | rgb[1] << 8 | rgb[2]; }
  bool RacerHue(const std::uint8_t* rgb) const {
    return std::any_of(hues_.begin(), hues_.end(),
                       [rgb](float hue) { return lb::testing::NearHue(rgb, hue, kHueTolerance); });
  }
  std::vector<float> hues_;
  std::vector<std::uint32_t> flat_;
};

// The thing whose shape shows distortion: the player's head, the largest patch of lit skin under a
// blue cap. Its box spans the cap's width (the arms beside the skin are blue too) and runs from the
// cap's top to the lowest skin, shaded or lit: seen from behind and above, as the cameras see the
// player, that is the sphere's outline, round in an undistorted picture.
std::optional<Rect> ShapeMarker(const PixelImage& image) {
  const CapColours cap(image);
  const float blue = Racer("Blue").hue;
  auto blueCap = [&](const std::uint8_t* rgb) { return cap(rgb) && lb::testing::NearHue(rgb, blue, kHueTolerance); };
  auto underBlueCap = [&](const Rect& skin) {
    const Rect above{skin.x0, std::max(skin.y0 - skin.width(), 0), skin.x1, skin.y0 + 1};
    int count = 0;
    for (int y = above.y0; y < above.y1; ++y)
      for (int x = above.x0; x < above.x1; ++x) count += blueCap(image.at(x, y));
    return count > skin.width();
  };
  const auto lit = LargestBlob(image, {0, 0, image.width, image.height}, IsLitSkin, underBlueCap);
  if (!lit) return std::nullopt;
  int seedY = lit->y0;
  while (!IsLitSkin(image.at(lit->x0, seedY))) ++seedY;
  const std::pair<int, int> skinSeed{lit->x0, seedY};
  // The cap is a little wider than the skin below it and stands on it; a neighbour is further off.
  const int side = lit->width() / 2 + 1;
  const Rect around{std::max(lit->x0 - side, 0), std::max(lit->y0 - 2 * lit->width(), 0),
                    std::min(lit->x1 + side, image.width), std::min(lit->y1 + lit->width(), image.height)};
  const int bottom = GrownBlob(image, around, skinSeed, IsAnySkin).y1;
  // The width is the cap's, above the skin: the arms beside the skin are the cap's colour too.
  const int middle = (lit->x0 + lit->x1) / 2;
  int capY = lit->y0;
  while (capY > around.y0 && !blueCap(image.at(middle, capY))) --capY;
  if (!blueCap(image.at(middle, capY))) return std::nullopt;
  const Rect capBox = GrownBlob(image, {around.x0, around.y0, around.x1, lit->y0 + 1}, {middle, capY}, blueCap);
  return Rect{capBox.x0, capBox.y0, capBox.x1, bottom};
}

// The head draws round whatever the window's shape; a stretched picture makes it oval.
void ExpectRoundHead(const PixelImage& image, const char* what) {
  const auto head = ShapeMarker(image);
  ASSERT_TRUE(head) << what << ": the player's head is not in view";
  EXPECT_GE(head->height(), 16) << what << ": the player's head is too small to read";
  EXPECT_NEAR(static_cast<double>(head->width()) / head->height(), 1.0, 0.1)
      << what << ": the head is " << head->width() << "x" << head->height() << " at (" << head->x0 << ", " << head->y0
      << ")";
}

struct ScreenCase {
  const char* name;
  WindowShape shape;
  bool racing;  // with the autopilot at frame 1800, else the start view at frame 60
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
  ExpectRoundHead(image, c.name);
  // Every racer's lane and racer are in view, so that the player sees the rivals.
  for (const char* name : {"Blue", "Green", "Pink", "Purple"}) {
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
  EXPECT_EQ(CountLettersOverFlatGround(image, canvasBox(0, 0, 20, 20)), 0) << "the label reaches past its corner";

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

INSTANTIATE_TEST_SUITE_P(Shapes, WindowScreenshot,
                         ::testing::Values(ScreenCase{"PortraitStart", kPortrait, false},
                                           ScreenCase{"LandscapeStart", kLandscape, false},
                                           ScreenCase{"PortraitRace", kPortrait, true},
                                           ScreenCase{"LandscapeRace", kLandscape, true}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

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
  const auto fullscreen =
      TakeShot({"shape_fullscreen", WindowArguments(kPortrait) + " --fullscreen", 60, "1600x900"}, why);
  ASSERT_TRUE(fullscreen) << why;
  ASSERT_EQ(fullscreen->image.width, 1600);
  ASSERT_EQ(fullscreen->image.height, 900);
  EXPECT_LT(Count(fullscreen->image, {0, 0, 1600, 900}, IsBlack), 1600 * 900 / 200)
      << "part of the screen is not drawn";

  const auto inPortrait = ShapeMarker(portrait->image);
  const auto inLandscape = ShapeMarker(landscape->image);
  const auto inFullscreen = ShapeMarker(fullscreen->image);
  ASSERT_TRUE(inPortrait && inLandscape && inFullscreen) << "the marker is not in view";
  ASSERT_GT(inPortrait->height(), 20) << "too small a head to measure";
  ExpectSameShape(*inPortrait, *inLandscape, 720.0 / 1280.0, "landscape");
  ExpectSameShape(*inPortrait, *inFullscreen, 900.0 / 1280.0, "fullscreen");
}

// Each launch of the window deals a new race and says which, so that it can be played again.
TEST(WindowSeed, EachLaunchDrawsAFreshSeedAndLogsIt) {
  LB_REQUIRE_XVFB();
  const std::regex logged(R"(lanebreaker: seed (\d+) \(--seed \1 plays this race again\))");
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

}  // namespace lb::game
