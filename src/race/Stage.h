#pragma once

#include <string_view>
#include <vector>

#include "platform/data/FieldTraits.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "race/Pass.h"
#include "race/RaceParticipants.h"

namespace lb::game {

// One stage of the track as set in the level data.
struct StageData {
  int index = 0;                                     // place on the track; 0 is the start
  std::vector<lb::Ref<Pass>> passes;                 // one shared, or one per racer colour
  std::vector<lb::Ref<CanonControllerBase>> canons;  // one shared, or one per racer colour
};

// A stage area; its position is the centre of the area.
class Stage : public lb::Component {
 public:
  std::string_view typeName() const override { return "Stage"; }

  StageData Data() const { return stageData; }

  // The one element matching the racer's colour; none when there is none, or (logged as bad
  // level data) when more than one matches.
  Pass* GetPass(const lb::GameObject& racer) const;
  CanonControllerBase* GetCanon(const lb::GameObject& racer) const;
  Pass* GetPass(const BotInputBase& bot) const { return GetPass(bot.gameObject()); }
  CanonControllerBase* GetCanonController(const BotInputBase& bot) const { return GetCanon(bot.gameObject()); }

  StageData stageData;
};

}  // namespace lb::game

namespace lb {

// {"index": 0, "passes": [{"ref": ..}], "canons": [{"ref": ..}]}; keys left out keep their value.
template <>
struct FieldTraits<game::StageData> {
  static void Read(const Json& in, game::StageData& out, FieldReader& reader);
  static Json Write(const game::StageData& value, FieldWriter& writer);
  static void Remap(game::StageData& value, const CloneMap& copies);
};

}  // namespace lb
