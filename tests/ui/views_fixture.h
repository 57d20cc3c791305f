#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "SceneText.h"
#include "fresh_engine_fixture.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/rx/Disposable.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace lb::testing {

// Records the level flow events the views publish, in delivery order.
class FlowEventRecorder {
 public:
  FlowEventRecorder();
  std::vector<std::string> events;

 private:
  lb::CompositeDisposable subscriptions_;
};

// A fresh world, bus and singletons per case, the engine and view components registered and
// pointer input fed by the test.
class ViewsTest : public lb::testing::FreshEngineTest {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override;
  void TearDown() override;

  // Builds the scene text into the active scene and runs its first frame; returns the first root.
  static lb::GameObject& Load(std::string_view sceneText);
  // Whole frames of kFrame for about `seconds`.
  static void StepSeconds(double seconds);
  static lb::GameObject& Find(std::string_view path);

  lb::ScriptedInputSource* input_ = nullptr;
};

// The visible state of a view's canvas group in one word, for readable failures.
struct GroupState {
  bool active;
  float alpha;
  bool interactable;
  bool blocksRaycasts;
  friend bool operator==(const GroupState&, const GroupState&) = default;
};
GroupState StateOf(const lb::GameObject& view);
void PrintTo(const GroupState& state, std::ostream* out);

inline constexpr GroupState kShown{true, 1.0f, true, true};
inline constexpr GroupState kHiddenInactive{false, 0.0f, false, false};
inline constexpr GroupState kHiddenActive{true, 0.0f, false, false};

}  // namespace lb::testing
