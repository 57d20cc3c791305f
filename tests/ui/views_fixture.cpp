/*
 * Supplies the shared machinery of the view tests: engine setup, scene loading, frame stepping,
 * object lookup and a readable snapshot of a view. SetUp prepares the registry and scripted input,
 * after which Load can build a scene and the step helpers move time on. Lookups and loads that
 * fail record a test failure and return a placeholder object, so callers always get a valid
 * reference.
 */
#include "views_fixture.h"

#include <cmath>
#include <ostream>

#include "core/KelMessageBus.h"
#include "core/LumLevelEvents.h"
#include "platform/PlatformComponents.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/input/Input.h"
#include "platform/scene/Transform.h"
#include "ui/UiComponents.h"

namespace lb::testing {

// The handlers capture `this`, so a recorder must stay at its address while subscribed. Tests that
// expect an event during loading create it before Load.
FlowEventRecorder::FlowEventRecorder() {
  game::KelMessageBus::OnEvent<game::LumLevelEvents::OnStart>()
      .Subscribe([this](const game::LumLevelEvents::OnStart&) { events.emplace_back("OnStart"); })
      .AddTo(subscriptions_);
  game::KelMessageBus::OnEvent<game::LumLevelEvents::OnLoadNext>()
      .Subscribe([this](const game::LumLevelEvents::OnLoadNext&) { events.emplace_back("OnLoadNext"); })
      .AddTo(subscriptions_);
  game::KelMessageBus::OnEvent<game::LumLevelEvents::OnRestart>()
      .Subscribe([this](const game::LumLevelEvents::OnRestart&) { events.emplace_back("OnRestart"); })
      .AddTo(subscriptions_);
}

// The base SetUp comes first so that the registrations and the input source go into the state it
// prepares for this case.
void ViewsTest::SetUp() {
  FreshEngineTest::SetUp();
  auto& registry = lb::ComponentRegistry::Current();
  lb::RegisterPlatformComponents(registry);
  game::RegisterUiComponents(registry);
  input_ = &lb::Input::InstallSource<lb::ScriptedInputSource>();
}

void ViewsTest::TearDown() { FreshEngineTest::TearDown(); }

lb::GameObject& ViewsTest::Load(std::string_view sceneText) {
  auto roots = lb::testing::LoadSceneText(sceneText);
  if (!roots || roots->empty()) {
    ADD_FAILURE() << "scene did not load";
    return world().CreateGameObject("Missing");
  }
  StepFrames(1);
  return *roots->front();
}

// Rounds to the nearest frame, because a quotient just under a whole number would lose a frame if
// truncated. 0.3 seconds gives 18 frames and 0.25 gives 15.
void ViewsTest::StepSeconds(double seconds) { StepFrames(static_cast<int>(std::lround(seconds / kFrame))); }

// Splits at the first slash: "StartView/Play" looks for a root "StartView" and then "Play" below
// it. Without a slash the whole path is the root name. A root that matches but lacks the child
// does not end the search, so a later root of the same name can still answer.
lb::GameObject& ViewsTest::Find(std::string_view path) {
  const auto slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  std::vector<lb::GameObject*> roots;
  world().activeScene().GetRootGameObjects(roots);
  for (lb::GameObject* root : roots) {
    if (root->name() != rootName) continue;
    if (slash == std::string_view::npos) return *root;
    if (lb::Transform* child = root->transform().Find(path.substr(slash + 1))) return child->gameObject();
  }
  ADD_FAILURE() << "no object " << path;
  return world().CreateGameObject("Missing");
}

GroupState StateOf(const lb::GameObject& view) {
  const auto* group = view.GetComponent<lb::CanvasGroup>();
  // Alpha -1 equals none of the expected states, so a view without a canvas group cannot pass for
  // a hidden one.
  if (!group) return {view.activeSelf(), -1, false, false};
  return {view.activeSelf(), group->alpha, group->interactable, group->blocksRaycasts};
}

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of GroupState.
void PrintTo(const GroupState& state, std::ostream* out) {
  *out << "{" << (state.active ? "active" : "inactive") << ", alpha " << state.alpha << ", "
       << (state.interactable ? "interactable" : "not interactable") << ", "
       << (state.blocksRaycasts ? "blocking" : "not blocking") << "}";
}

}  // namespace lb::testing
