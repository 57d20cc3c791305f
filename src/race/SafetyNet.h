#pragma once

#include <string_view>

#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "race/RaceParticipants.h"

namespace lb::game {

// Catches a racer that has fallen off the track. Each frame, after the racers and agents have
// moved, it notes the height of the racer while it stands on ground; once the racer is more than
// `dropDistance` below the last such height it puts the racer back at the start of its current
// stage (StageManager) and warns, naming it. Sits beside the racer's PlayerInput or BotInput
// (a bare body template has neither, and is left alone). Costs two virtual calls a frame and
// allocates only when it puts a racer back.
class SafetyNet : public lb::Component {
 public:
  static constexpr std::string_view TypeName() { return "SafetyNet"; }
  std::string_view typeName() const override { return TypeName(); }

  // A racer starts on ground, where it stands now.
  void Awake() override;
  // Finds the racer, which the level may have added after the template.
  void Start() override;
  void LateUpdate() override;

  float dropDistance = 3.0f;  // m below the last ground stood on [> 0]; level data

 private:
  FallingRacer* Racer() const;
  void PutBack(FallingRacer& racer);

  lb::Ref<PlayerInputBase> player;
  lb::Ref<BotInputBase> bot;
  lb::Vec3 levelStart{};      // where it stood when created, for a level without a stage manager
  float groundHeight = 0.0f;  // m; of the racer when it last stood on ground
};

}  // namespace lb::game
