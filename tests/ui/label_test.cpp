/*
 * Checks the level label's text and its automatic hiding. Each test loads a small JSON scene with
 * a text and the view on one object, after writing a stored record if it needs one, because the
 * view fills in its text when it is shown. The number shown is FakeLevelIndex plus one. The later
 * tests step time and compare the label's visible state around the moment it is due to hide.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "level/LumLevelInfoService.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefsService.h"
#include "platform/ui/Graphic.h"
#include "ui/LumFakeLevelIndexTextView.h"
#include "views_fixture.h"

namespace lb::testing {
namespace {

// The extra fields are spliced in ahead of another field, so they must be empty or end with a
// comma for the JSON to stay valid.
std::string LabelScene(const std::string& extraFields = "") {
  return R"({"objects": [{"name": "Label", "components": [{"type": "Text"},
    {"type": "LumFakeLevelIndexTextView", )" +
         extraFields + R"( "txtFakeLevelIndex": {"ref": "Label"}}]}]})";
}

std::string LabelText(const lb::GameObject& label) { return label.GetComponent<lb::Text>()->text; }

struct RecordCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  // Empty leaves the preference unset, which is a different case from unreadable text.
  std::optional<std::string> stored;  // the "LevelInfo" text
  const char* extraFields;
  const char* expected;
};

class LevelLabelTest : public ViewsTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(LevelLabelTest, ShowsTheStoredAdvanceCountPlusOne) {
  lb::LogCapture log;
  if (GetParam().stored) lb::Prefs().SetString("LevelInfo", *GetParam().stored);
  lb::GameObject& label = Load(LabelScene(GetParam().extraFields));
  EXPECT_EQ(LabelText(label), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Records, LevelLabelTest,
    ::testing::Values(RecordCase{"Stored", R"({"CurrentLevelIndex":2,"FakeLevelIndex":7})", "", "Level 8"},
                      RecordCase{"StoredFour", R"({"CurrentLevelIndex":4,"FakeLevelIndex":4})", "", "Level 5"},
                      RecordCase{"NoRecord", std::nullopt, "", "Level 1"},
                      RecordCase{"BrokenRecord", "not json", "", "Level 1"},
                      RecordCase{"OwnFormat", R"({"CurrentLevelIndex":0,"FakeLevelIndex":11})",
                                 R"("textFormat": "<b>{0}</b> / {0}",)", "<b>12</b> / 12"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(ViewsTest, LabelReadsTheRecordAgainAtEveryShow) {
  lb::GameObject& label = Load(LabelScene());
  ASSERT_EQ(LabelText(label), "Level 1");
  lb::Prefs().SetString("LevelInfo", R"({"CurrentLevelIndex":1,"FakeLevelIndex":1})");
  // Switching the object off and on shows the view again, which must pick up the record written
  // since loading.
  label.SetActive(false);
  label.SetActive(true);
  EXPECT_EQ(LabelText(label), "Level 2");
}

TEST_F(ViewsTest, LabelFollowsTheProgressInPlayRatherThanTheStoredRecord) {
  lb::Prefs().SetString("LevelInfo", R"({"CurrentLevelIndex":0,"FakeLevelIndex":7})");
  // A run's own progress (--level), ahead of the stored one and never saved.
  game::LumLevelInfoService* progress = game::LumLevelInfoService::Instance();
  ASSERT_NE(progress, nullptr);
  progress->Construct();
  // Changed in memory after Construct, while the stored record still says 7. The label must show 9
  // + 1, not 7 + 1.
  progress->LevelInfo().FakeLevelIndex = 9;

  lb::GameObject& label = Load(LabelScene());

  EXPECT_EQ(LabelText(label), "Level 10");
}

TEST_F(ViewsTest, LabelOnlyFadesByDefault) {
  lb::GameObject& label = Load(LabelScene());
  label.GetComponent<game::LumFakeLevelIndexTextView>()->Hide();
  StepSeconds(0.3);
  // The fade has ended but the object stays active, as nothing in the scene asks for it to be
  // switched off.
  EXPECT_EQ(StateOf(label), kHiddenActive);
}

TEST_F(ViewsTest, LabelHidesItselfAfterItsDuration) {
  lb::GameObject& label = Load(LabelScene(R"("durationToHide": 2,)"));
  StepSeconds(1.9);
  EXPECT_EQ(StateOf(label), kShown);
  // Covers the last 0.1 s of the duration plus the fade.
  StepSeconds(0.5);
  EXPECT_EQ(StateOf(label), kHiddenActive);
}

TEST_F(ViewsTest, SecondShowPushesTheAutoHide) {
  lb::GameObject& label = Load(LabelScene(R"("durationToHide": 2,)"));
  StepSeconds(1);
  label.GetComponent<game::LumFakeLevelIndexTextView>()->Show();
  // The first timer would have run out at 2 s; the second show at 1 s moves the end to 3 s.
  StepSeconds(1.9);  // 2.9 s after the first show
  EXPECT_EQ(StateOf(label), kShown);
  StepSeconds(0.5);
  EXPECT_EQ(StateOf(label), kHiddenActive);
}

TEST_F(ViewsTest, LabelWithoutDurationStaysShown) {
  lb::GameObject& label = Load(LabelScene());
  StepSeconds(5);
  EXPECT_EQ(StateOf(label), kShown);
}

TEST_F(ViewsTest, HideCancelsThePendingAutoHide) {
  auto& label = *Load(LabelScene(R"("durationToHide": 1,)")).GetComponent<game::LumFakeLevelIndexTextView>();
  StepSeconds(0.5);
  label.Hide();
  label.LumBaseView::Show();  // shows without arming a new auto-hide
  // Runs well past the 1 s mark at which the first auto-hide was due, so a timer that survived
  // Hide would hide the label again.
  StepSeconds(2);
  EXPECT_EQ(StateOf(label.gameObject()), kShown);
}

}  // namespace
}  // namespace lb::testing
