/*
 * Checks where UI rectangles end up on the screen, and what follows from that for the pointer and
 * for drawing. The first tests compute one rectangle in a given parent and one canvas scale from a
 * screen size, each from a table of cases. The later ones build small hierarchies with the UI
 * fixture, then ask ScreenRectOf for pixels, Raycast for the object under a point and
 * BuildDrawList for the items to draw. The screen size is set first in the tests that need a scale
 * other than 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/UiLayout.h"
#include "ui_fixture.h"

namespace {

using lb::Rect;
using lb::RectTransform;
using lb::Vec2;

void ExpectRect(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.width, expected.width, 1e-3f);
  EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

struct RectCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  // Pixels per canvas unit. It multiplies anchoredPosition and sizeDelta but not the parent, which
  // is already in pixels.
  float scale;
  Rect expected;  // inside a parent at (0, 0) of 200 x 100
  friend std::ostream& operator<<(std::ostream& out, const RectCase& c) { return out << c.name; }
};

class RectInParent : public lb::testing::EngineTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(RectInParent, FollowsAnchorsPivotAndOffsets) {
  const RectCase& c = GetParam();
  auto& layout = world().CreateGameObject("r").AddComponent<RectTransform>();
  layout.anchorMin = c.anchorMin;
  layout.anchorMax = c.anchorMax;
  layout.pivot = c.pivot;
  layout.anchoredPosition = c.anchoredPosition;
  layout.sizeDelta = c.sizeDelta;
  ExpectRect(layout.RectIn(Rect{0, 0, 200, 100}, c.scale), c.expected);
}

// The size is the span between the anchors plus sizeDelta, and the pivot sits at the anchor point
// plus anchoredPosition. At the centre that is (100, 50) + (10, 20) = (110, 70), less half of 100
// x 50, so the corner is (60, 45). Stretched, the width is 200 - 20 = 180. At scale 2 the offset
// (10, 20) counts as (20, 40) and the size 50 x 25 as 100 x 50, which gives (70, 65).
INSTANTIATE_TEST_SUITE_P(
    Layout, RectInParent,
    ::testing::Values(
        RectCase{
            "FixedSizeAtCentre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, 1, {60, 45, 100, 50}},
        RectCase{"StretchedWithInsets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, 1, {10, 10, 180, 80}},
        RectCase{"LowerLeftCorner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {10, 10}, 1, {5, 5, 10, 10}},
        RectCase{"UpperRightCorner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {10, 10}, 1, {185, 85, 10, 10}},
        RectCase{"HorizontalBand", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 30}, 1, {0, 35, 200, 30}},
        RectCase{"OffsetsScaleWithTheCanvas",
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {10, 20},
                 {50, 25},
                 2,
                 {70, 65, 100, 50}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

struct ScaleCase {
  const char* name;
  int screenWidth, screenHeight;
  // 0 follows the width, 1 follows the height, and values between blend the two.
  float match;
  float expected;
  lb::Canvas::ScaleMode mode = lb::Canvas::ScaleMode::MatchWidthOrHeight;
  friend std::ostream& operator<<(std::ostream& out, const ScaleCase& c) { return out << c.name; }
};

constexpr auto kExpand = lb::Canvas::ScaleMode::Expand;

class CanvasScale : public lb::testing::EngineTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CanvasScale, FitsTheReferenceResolutionToTheScreen) {
  const ScaleCase& c = GetParam();
  lb::Screen::SetSize(c.screenWidth, c.screenHeight);
  auto& canvas = world().CreateGameObject("c").AddComponent<lb::Canvas>();
  canvas.matchWidthOrHeight = c.match;
  canvas.scaleMode = c.mode;
  EXPECT_NEAR(canvas.scaleFactor(), c.expected, 1e-4f);
}

// For 1080 x 1280 the ratios to the 720 x 1280 reference are 1.5 and 1; a match of 0.5 gives their
// geometric mean, sqrt(1.5). Expand takes the smaller ratio instead: 3840 x 2160 gives 5.33 and
// 1.6875, so 1.6875.
INSTANTIATE_TEST_SUITE_P(Layout, CanvasScale,
                         ::testing::Values(ScaleCase{"ReferenceSize", 720, 1280, 0.5f, 1},
                                           ScaleCase{"TwiceAsLarge", 1440, 2560, 0.5f, 2},
                                           ScaleCase{"WiderByWidth", 1080, 1280, 0, 1.5f},
                                           ScaleCase{"WiderByHeight", 1080, 1280, 1, 1},
                                           ScaleCase{"WiderBlended", 1080, 1280, 0.5f, std::sqrt(1.5f)},
                                           // The whole reference stays on screen, whatever its shape.
                                           ScaleCase{"ExpandAtReference", 720, 1280, 0.5f, 1, kExpand},
                                           ScaleCase{"ExpandLandscape", 1280, 720, 0.5f, 0.5625f, kExpand},
                                           ScaleCase{"ExpandTallPhone", 720, 1600, 0.5f, 1, kExpand},
                                           ScaleCase{"ExpandLargeDesktop", 3840, 2160, 0.5f, 1.6875f, kExpand}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

class UiLayoutTest : public lb::testing::UiTest {};

TEST_F(UiLayoutTest, ScreenRectGoesThroughTheHierarchyAndTheCanvasScale) {
  lb::Screen::SetSize(1440, 2560);  // scale 2
  auto& panel = AddRect("panel", {100, 200, 300, 400});
  auto& child = AddRect("child", {10, 20, 30, 40}, &panel);
  ExpectRect(lb::ScreenRectOf(panel), {200, 400, 600, 800});
  // The child's offset is scaled and added to the panel's corner: 200 + 2 * 10 = 220 and 400 + 2 *
  // 20 = 440.
  ExpectRect(lb::ScreenRectOf(child), {220, 440, 60, 80});
  // Without a rectangle of its own an object covers its parent.
  auto& plain = world().CreateGameObject("plain");
  plain.transform().SetParent(&child.transform(), false);
  ExpectRect(lb::ScreenRectOf(plain), {220, 440, 60, 80});
}

TEST_F(UiLayoutTest, RaycastFindsTheTopMostTarget) {
  auto& back = AddRect("back", {0, 0, 400, 400});
  back.AddComponent<lb::Image>();
  auto& front = AddRect("front", {100, 100, 100, 100});
  front.AddComponent<lb::Image>();
  auto& child = AddRect("child", {0, 0, 50, 50}, &back);
  child.AddComponent<lb::Image>();
  // The last sibling and as large as the reference screen, so it would take the pointer at each
  // point below if it were a raycast target.
  auto& seeThrough = AddRect("seeThrough", {0, 0, 720, 1280});
  seeThrough.AddComponent<lb::Image>().raycastTarget = false;

  EXPECT_EQ(ui().Raycast({150, 150}), &front);  // later sibling over earlier one
  EXPECT_EQ(ui().Raycast({25, 25}), &child);    // child over parent
  EXPECT_EQ(ui().Raycast({300, 300}), &back);
  // The see-through image alone covers this point, so nothing is hit.
  EXPECT_EQ(ui().Raycast({600, 1000}), nullptr);
  // An inactive object drops out of the search, and the one behind it is found.
  front.SetActive(false);
  EXPECT_EQ(ui().Raycast({150, 150}), &back);
}

TEST_F(UiLayoutTest, HigherSortingOrderCanvasTakesThePointerFirst) {
  auto& low = AddRect("low", {0, 0, 100, 100});
  low.AddComponent<lb::Image>();
  // A second canvas beside the fixture's own, so the two rectangles cover the same pixels in
  // different canvases.
  auto& overlay = world().CreateGameObject("Overlay").AddComponent<lb::Canvas>();
  overlay.sortingOrder = 5;
  auto& high = AddRect("high", {0, 0, 100, 100}, &overlay.gameObject());
  high.AddComponent<lb::Image>();
  // Raised above the overlay's 5 and later lowered below it, so the answer has to change with no
  // other difference in the scene.
  canvas->sortingOrder = 10;
  EXPECT_EQ(ui().Raycast({50, 50}), &low);
  canvas->sortingOrder = 0;
  EXPECT_EQ(ui().Raycast({50, 50}), &high);
}

TEST_F(UiLayoutTest, MaskCutsChildrenForThePointerAndForDrawing) {
  auto& window = AddRect("window", {0, 0, 100, 100});
  // The window has a mask but no image, so it adds no draw item of its own and the list below
  // holds one.
  window.AddComponent<lb::RectMask>();
  auto& wide = AddRect("wide", {0, 0, 300, 50}, &window);
  wide.AddComponent<lb::Image>();
  EXPECT_EQ(ui().Raycast({50, 25}), &wide);
  // Inside the wide image, which reaches to x = 300, but outside the window, which ends at 100.
  EXPECT_EQ(ui().Raycast({200, 25}), nullptr);

  std::vector<lb::UiDrawItem> items;
  ui().BuildDrawList(items);
  ASSERT_EQ(items.size(), 1u);
  // The item keeps its full rectangle and carries the mask as a separate clip, so cutting is left
  // to whoever draws it.
  ExpectRect(items[0].rect, {0, 0, 300, 50});
  ExpectRect(items[0].clip, {0, 0, 100, 100});
}

TEST_F(UiLayoutTest, DressingScalesWithTheCanvasAndFadesWithItsGroup) {
  lb::Screen::SetSize(1440, 2560);  // twice the reference: two pixels a canvas unit
  auto& panel = AddRect("panel", {0, 0, 100, 50});
  // On the panel itself, so it fades the panel's image as well as the label below it.
  panel.AddComponent<lb::CanvasGroup>().alpha = 0.5f;
  auto& image = panel.AddComponent<lb::Image>();
  image.cornerRadius = 10;
  image.outlineColor = {1, 1, 1, 1};
  image.outlineWidth = 3;
  image.shadowColor = {0, 0, 0, 0.8f};
  image.shadowOffset = {2, -6};
  auto& label = AddRect("label", {0, 0, 100, 50}, &panel).AddComponent<lb::Text>();
  label.text = "Next";
  label.outlineColor = {0, 0, 0, 1};
  label.outlineWidth = 2;

  std::vector<lb::UiDrawItem> items;
  ui().BuildDrawList(items);
  // The panel's image comes first and its child's text second; the indices below rely on that
  // order.
  ASSERT_EQ(items.size(), 2u);
  const lb::UiDrawItem& rect = items[0];
  // Lengths double with the canvas: radius 10 to 20, outline 3 to 6, shadow offset (2, -6) to (4,
  // -12).
  EXPECT_FLOAT_EQ(rect.cornerRadius, 20);
  EXPECT_FLOAT_EQ(rect.outlineWidth, 6);
  // The group's 0.5 multiplies the alpha of each colour: 1 becomes 0.5 for the outline and 0.8
  // becomes 0.4 for the shadow.
  EXPECT_FLOAT_EQ(rect.outlineColor.a, 0.5f);
  EXPECT_FLOAT_EQ(rect.shadowColor.a, 0.4f);
  EXPECT_EQ(rect.shadowOffset, (lb::Vec2{4, -12}));
  const lb::UiDrawItem& text = items[1];
  EXPECT_FLOAT_EQ(text.outlineWidth, 4);
  EXPECT_FLOAT_EQ(text.outlineColor.a, 0.5f);
  EXPECT_FLOAT_EQ(text.shadowColor.a, 0.0f) << "no shadow unless given one";
}

}  // namespace
