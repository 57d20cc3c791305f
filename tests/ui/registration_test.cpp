/*
 * Checks what the component registry says about the view components, and which values those
 * components hold when level data leaves their fields out. The parameterized test looks up one
 * type name per case and compares its creatable flag and field names with a row of the table. The
 * other test loads one object whose components carry only a type and reads the results through
 * getters. Both run on ViewsTest, whose SetUp must have registered the platform and UI components
 * before a lookup or load can succeed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/ComponentRegistry.h"
#include "ui/KelTargetPositionFollower.h"
#include "ui/LumEndLevelViews.h"
#include "ui/LumFakeLevelIndexTextView.h"
#include "ui/LumSmoothCameraFollow.h"
#include "ui/LumStartLevelViews.h"
#include "views_fixture.h"

namespace lb::testing {
namespace {

// One row of the expected registry contents. The two base types in the table have `creatable`
// false yet still list fields, so a type can be registered and described without being usable in a
// scene.
struct RegisteredCase {
  const char* type;
  bool creatable;
  std::vector<std::string> fields;
};

class UiRegistrationTest : public ViewsTest, public ::testing::WithParamInterface<RegisteredCase> {};

TEST_P(UiRegistrationTest, TypeIsKnownWithItsFields) {
  const RegisteredCase& c = GetParam();
  auto type = lb::ComponentRegistry::Current().Find(c.type);
  // A fatal check, because the lines below dereference `type`. The streamed name tells which row
  // failed.
  ASSERT_NE(type, nullptr) << c.type;
  EXPECT_EQ(type->canCreate(), c.creatable);
  std::vector<std::string> fields;
  for (const auto& field : type->fields()) fields.push_back(field.name);
  // Vector equality compares length and order, so adding, renaming or reordering a registered
  // field fails its row until the table follows. LumStartLevelButtonView, for instance, must give
  // canvasGroup, isAutoSkipEnabled and then button.
  EXPECT_EQ(fields, c.fields);
}

const std::vector<std::string> kViewFields{"canvasGroup"};
const std::vector<std::string> kEndViewFields{"canvasGroup", "defaultShowViewDelaySeconds", "nextButton",
                                              "restartButton"};

// The last argument turns the type name into the test name, so each type may appear in one row
// only and must be made of characters that gtest accepts in names.
INSTANTIATE_TEST_SUITE_P(
    Types, UiRegistrationTest,
    ::testing::Values(
        RegisteredCase{"LumBaseView", true, kViewFields}, RegisteredCase{"LumGameView", true, kViewFields},
        RegisteredCase{"LumInGameView", true, kViewFields}, RegisteredCase{"LumMainMenuView", true, {}},
        RegisteredCase{"LumStartLevelViewBase", false, {"canvasGroup", "isAutoSkipEnabled"}},
        RegisteredCase{"LumStartLevelView", true, {"canvasGroup", "isAutoSkipEnabled"}},
        RegisteredCase{"LumStartLevelButtonView", true, {"canvasGroup", "isAutoSkipEnabled", "button"}},
        RegisteredCase{"LumEndLevelViewBase", false, kEndViewFields},
        RegisteredCase{"LumSuccessLevelView", true, kEndViewFields},
        RegisteredCase{"LumFailLevelView", true, kEndViewFields}, RegisteredCase{"KelEffectsPlayer", true, {"effects"}},
        RegisteredCase{"KelSetActiveByCanvasGroupAlpha", true, {"canvasGroup"}},
        RegisteredCase{"LumFakeLevelIndexTextView",
                       true,
                       {"canvasGroup", "textFormat", "durationToHide", "txtFakeLevelIndex", "canChangeVisibilitySelf"}},
        RegisteredCase{"LumLevelView", true, {"txtValue", "btn", "value"}},
        RegisteredCase{"LumLevelsView", true, {"levelViewTemplate", "scrollList", "btnOpenLevel"}},
        RegisteredCase{"LumSmoothCameraFollow", true, {"smoothFollow", "smoothTime", "followOffset", "target"}},
        RegisteredCase{"KelTargetPositionFollower", true, {"offset", "target"}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.type); });

TEST_F(ViewsTest, FieldsLeftOutOfLevelDataKeepTheirDefaults) {
  lb::GameObject& object = Load(R"({"objects": [{"name": "Everything", "components": [
    {"type": "LumStartLevelButtonView"}, {"type": "LumFailLevelView"}, {"type": "LumFakeLevelIndexTextView"},
    {"type": "LumSmoothCameraFollow"}, {"type": "KelTargetPositionFollower"}]}]})");

  const auto& start = *object.GetComponent<game::LumStartLevelButtonView>();
  EXPECT_FALSE(start.IsAutoSkipEnabled());
  EXPECT_EQ(start.Button(), nullptr);
  EXPECT_TRUE(start.CanChangeVisibilitySelf());

  const auto& fail = *object.GetComponent<game::LumFailLevelView>();
  // Exact float comparison works here since 0.75 has an exact binary form, as does the 0.5 below.
  // The end view delay tests count on this same 0.75 default.
  EXPECT_EQ(fail.DefaultShowViewDelaySeconds(), 0.75f);
  EXPECT_EQ(fail.NextButton(), nullptr);
  EXPECT_EQ(fail.RestartButton(), nullptr);

  const auto& label = *object.GetComponent<game::LumFakeLevelIndexTextView>();
  EXPECT_EQ(label.TextFormat(), "Level {0}");
  EXPECT_EQ(label.DurationToHide(), 0.0f);
  EXPECT_FALSE(label.CanChangeVisibilitySelf());

  const auto& follow = *object.GetComponent<game::LumSmoothCameraFollow>();
  EXPECT_FALSE(follow.SmoothFollow());
  EXPECT_EQ(follow.SmoothTime(), 0.5f);
  EXPECT_EQ(follow.FollowOffset(), lb::Vec3::zero);
  EXPECT_EQ(follow.Target(), nullptr);

  const auto& follower = *object.GetComponent<game::KelTargetPositionFollower>();
  EXPECT_EQ(follower.Offset(), lb::Vec3::zero);
  EXPECT_EQ(follower.Target(), nullptr);
}

}  // namespace
}  // namespace lb::testing
