/*
 * Ties the names used in level data to the bots' component types and to the members a level may
 * set. Extends names the base a type is registered under, and Field binds a name to a public
 * member. The idle animation behaviour goes to a separate service of the registry's world.
 */
#include "bots/BotsComponents.h"

#include "bots/BotBombState.h"
#include "bots/BotCanonState.h"
#include "bots/BotEndStates.h"
#include "bots/BotIdleState.h"
#include "bots/BotInput.h"
#include "bots/BotJollyState.h"
#include "bots/BotMovementState.h"
#include "bots/BotState.h"
#include "bots/BotStateDebugger.h"
#include "bots/NavmeshController.h"
#include "bots/RandomIdle.h"
#include "platform/animation/StateMachineBehaviour.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/lifecycle/World.h"

namespace lb::game {

void RegisterBotsComponents(lb::ComponentRegistry& registry) {
  registry.Register<NavmeshController>("NavmeshController").Extends<Controller>();
  // Only scanSize carries bounds here, 0 to 1000; interval has none, and BotInput::Awake raises it
  // to at least 1.
  registry.Register<BotInput>("BotInput")
      .Extends<BotInputBase>()
      .Field("interval", &BotInput::interval)
      .Field("scanSize", &BotInput::scanSize, {0, 1000})
      .Field("bombLayer", &BotInput::bombLayer)
      .Field("defaultLayer", &BotInput::defaultLayer)
      .Field("groundLayer", &BotInput::groundLayer);
  // The constructor is protected, so this type cannot be created on its own; the entry serves as
  // the base of the states below.
  registry.Register<BotState>("BotState");
  registry.Register<BotIdleState>("BotIdleState").Extends<BotState>();
  registry.Register<BotBombState>("BotBombState").Extends<BotState>();
  registry.Register<BotCanonState>("BotCanonState").Extends<BotState>();
  registry.Register<BotMovementState>("BotMovementState").Extends<BotState>();
  registry.Register<BotJollyState>("BotJollyState").Extends<BotState>();
  registry.Register<BotWinState>("BotWinState").Extends<BotState>();
  registry.Register<BotFailedState>("BotFailedState").Extends<BotState>();
  // Both fields act vertically: the first lifts the list above the bot, the second sets its lines
  // apart.
  registry.Register<BotStateDebugger>("BotStateDebugger")
      .Field("horizontalOffset", &BotStateDebugger::horizontalOffset)
      .Field("horizontalSpacing", &BotStateDebugger::horizontalSpacing);
  // The character animation controllers name this behaviour on their idle state.
  registry.world().Service<lb::StateMachineBehaviours>().Register<RandomIdle>("RandomIdle");
}

}  // namespace lb::game
