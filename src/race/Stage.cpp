/*
 * Finds the pass or cannon on a stage that matches a racer's colour, and reads, writes and remaps
 * the stage's level data. Both lookups share one template that asks the ColorRegistryContainer
 * about each candidate, so they follow the same rules for missing and double matches.
 */
#include "race/Stage.h"

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "race/ColorRegistryContainer.h"

namespace lb::game {

namespace {

// The single element on the racer's colour; a second match is bad level data.
template <class T>
T* FindMatching(const std::vector<lb::Ref<T>>& candidates, const lb::GameObject& racer, const lb::GameObject& stage,
                std::string_view what) {
  if (candidates.empty()) return nullptr;
  // Without the registry no colours can be compared, so even a stage's only element is not
  // returned.
  ColorRegistryContainer* colors = ColorRegistryContainer::Instance();
  if (!colors) return nullptr;
  T* found = nullptr;
  for (const lb::Ref<T>& candidate : candidates) {
    T* live = candidate.get();
    // A reference that yields null is passed over and does not count towards a double match.
    if (!live || !colors->IsMatch(live->gameObject(), racer)) continue;
    // The scan goes on past the first match to notice a second. Neither is then returned, so the
    // result never depends on the order of the list.
    if (found) {
      lb::Log::Error(lb::LogSource{"Stage", stage.name()},
                     "more than one {} matches {}; a stage holds one shared {} or one per colour", what, racer.name(),
                     what);
      return nullptr;
    }
    found = live;
  }
  return found;
}

}  // namespace

Pass* Stage::GetPass(const lb::GameObject& racer) const {
  return FindMatching(stageData.passes, racer, gameObject(), "pass");
}

CanonControllerBase* Stage::GetCanon(const lb::GameObject& racer) const {
  return FindMatching(stageData.canons, racer, gameObject(), "cannon");
}

}  // namespace lb::game

namespace lb {

using game::CanonControllerBase;
using game::Pass;
using game::StageData;

void FieldTraits<StageData>::Read(const Json& in, StageData& out, FieldReader& reader) {
  if (!in.is_object()) {
    reader.Fail("expected {\"index\", \"passes\", \"canons\"}, got " + DescribeJson(in));
    return;
  }
  // An unknown key is reported but does not end the loop, so the keys after it are still read.
  for (const auto& [key, value] : in.items()) {
    if (key == "index")
      FieldTraits<int>::Read(value, out.index, reader);
    else if (key == "passes")
      FieldTraits<std::vector<Ref<Pass>>>::Read(value, out.passes, reader);
    else if (key == "canons")
      FieldTraits<std::vector<Ref<CanonControllerBase>>>::Read(value, out.canons, reader);
    else
      reader.Fail("unknown key \"" + key + "\" (expected index, passes, canons)");
  }
}

Json FieldTraits<StageData>::Write(const StageData& value, FieldWriter& writer) {
  return Json{{"index", value.index},
              {"passes", FieldTraits<std::vector<Ref<Pass>>>::Write(value.passes, writer)},
              {"canons", FieldTraits<std::vector<Ref<CanonControllerBase>>>::Write(value.canons, writer)}};
}

// Only the two lists hold references that must follow a cloned level object; the index is a plain
// number and stays as it is.
void FieldTraits<StageData>::Remap(StageData& value, const CloneMap& copies) {
  FieldTraits<std::vector<Ref<Pass>>>::Remap(value.passes, copies);
  FieldTraits<std::vector<Ref<CanonControllerBase>>>::Remap(value.canons, copies);
}

}  // namespace lb
