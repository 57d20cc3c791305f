#pragma once

#include <string_view>

#include "bots/Notification.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lb::game {

class BotInput;
class NavmeshController;

// Base of a bot's states. The brain's state machine enters a state by enabling its component
// (the enable handler is the entry action) and leaves it by disabling it (the exit action);
// while current, its every-frame handler is the state's step. States start disabled.
class BotState : public lb::Component {
 public:
  static constexpr std::string_view TypeName() { return "BotState"; }
  std::string_view typeName() const override { return TypeName(); }

  BotInput* Bot() const { return bot.get(); }

  // Finds the brain; the state waits disabled until the brain enters it.
  void Awake() override;

 protected:
  BotState() = default;

  NavmeshController* Controller() const;
  // The controller's OnReachTarget, delivered to ReachedTarget.
  void SubscribeReachTarget();
  void UnsubscribeReachTarget();
  virtual void ReachedTarget() {}

  lb::Ref<BotInput> bot;

 private:
  void HandleReachTarget() { ReachedTarget(); }
  Notification::Handler ReachHandler() { return Notification::Handler::Of<&BotState::HandleReachTarget>(*this); }
};

}  // namespace lb::game
