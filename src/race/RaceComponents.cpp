/*
 * Maps the names used in content files to the race's enums and components. Three of the components
 * expose one field each; the other four expose none, so a file can place them but preset nothing
 * in them.
 */
#include "race/RaceComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "race/ColorRegistryContainer.h"
#include "race/ColorType.h"
#include "race/ObservableDisableTrigger.h"
#include "race/ReferenceManager.h"
#include "race/SafetyNet.h"
#include "race/State.h"
#include "race/StateContainer.h"

namespace lb::game {

void RegisterRaceComponents(lb::ComponentRegistry& registry) {
  // Files hold these strings, not the enumerators, so changing a string breaks the files that use
  // it while renaming an enumerator does not.
  registry.RegisterEnum<ColorObj>("ColorObj", {{"Blue", ColorObj::Blue},
                                               {"Green", ColorObj::Green},
                                               {"Pink", ColorObj::Pink},
                                               {"Purple", ColorObj::Purple},
                                               {"None", ColorObj::None}});
  registry.RegisterEnum<StateEnm>("StateEnm", {{"Locked", StateEnm::Locked}, {"Unlocked", StateEnm::Unlocked}});

  // In files "type" names the component, so the colour field is written "color".
  registry.Register<ColorType>("ColorType").Field("color", &ColorType::type);
  registry.Register<State>("State").Field("state", &State::state);
  registry.Register<ColorRegistryContainer>("ColorRegistryContainer");
  registry.Register<StateContainer>("StateContainer");
  // No field to write: Awake builds its map from the loaded objects.
  registry.Register<ReferenceManager>("ReferenceManager");
  registry.Register<ObservableDisableTrigger>("ObservableDisableTrigger");
  // The range starts at 0.1, so a drop distance of zero or less lies outside it.
  registry.Register<SafetyNet>("SafetyNet").Field("dropDistance", &SafetyNet::dropDistance, {0.1, 1000});
}

}  // namespace lb::game
