/*
 * Reads the bake settings out of the build file's JSON and refuses values that are out of range.
 * Parsing starts from the defaults, overwrites the keys it finds through a table of member
 * pointers, then validates the result as a whole. Unknown keys and wrong types are collected
 * rather than ending the loop, so they are reported together.
 */
#include "platform/navigation/NavMeshBuildSettings.h"

#include <spdlog/fmt/fmt.h>

namespace lb {

namespace {

struct SettingField {
  const char* key;
  float NavMeshBuildSettings::*member;
};

// The parser accepts exactly these keys. A new setting also needs its place in NavMeshBakeKey, or
// changing it would not make stored meshes stale.
constexpr SettingField kFields[] = {
    {"agentRadius", &NavMeshBuildSettings::agentRadius}, {"agentHeight", &NavMeshBuildSettings::agentHeight},
    {"agentClimb", &NavMeshBuildSettings::agentClimb},   {"agentSlope", &NavMeshBuildSettings::agentSlope},
    {"cellSize", &NavMeshBuildSettings::cellSize},       {"cellHeight", &NavMeshBuildSettings::cellHeight},
};

std::string Number(float value) { return fmt::format("{}", value); }

}  // namespace

Problems NavMeshBuildSettings::Validate(const std::string& where) const {
  Problems problems;
  // The conditions state what is allowed, so a NaN fails them and is reported.
  auto require = [&](bool ok, const char* key, float value, const char* range) {
    if (!ok) problems.Add(where + ": navigation." + key + ": " + Number(value) + " is out of range, expected " + range);
  };
  require(agentRadius >= 0.0f, "agentRadius", agentRadius, ">= 0");
  require(agentHeight > 0.0f, "agentHeight", agentHeight, "> 0");
  require(agentClimb >= 0.0f && agentClimb < agentHeight, "agentClimb", agentClimb, ">= 0 and below agentHeight");
  require(agentSlope >= 0.0f && agentSlope < 90.0f, "agentSlope", agentSlope, "degrees in [0, 90)");
  require(cellSize > 0.0f, "cellSize", cellSize, "> 0");
  require(cellHeight > 0.0f, "cellHeight", cellHeight, "> 0");
  return problems;
}

Result<NavMeshBuildSettings> ParseNavMeshBuildSettings(const Json& buildFile, const std::string& fileName) {
  NavMeshBuildSettings settings;
  if (!buildFile.is_object()) return settings;
  auto section = buildFile.find("navigation");
  if (section == buildFile.end()) return settings;
  if (!section->is_object())
    return Problems(fileName + ": navigation: expected an object, got " + DescribeJson(*section));

  Problems problems;
  for (const auto& [key, value] : section->items()) {
    const SettingField* field = nullptr;
    for (const SettingField& candidate : kFields)
      if (key == candidate.key) field = &candidate;
    if (!field) {
      problems.Add(fileName + ": navigation: unknown key \"" + key + "\"");
      continue;
    }
    if (!value.is_number()) {
      problems.Add(fileName + ": navigation." + key + ": expected a number, got " + DescribeJson(value));
      continue;
    }
    settings.*(field->member) = value.get<float>();
  }
  // Ranges wait until every key was read. If agentHeight had the wrong type, an agentClimb of 2.5
  // would otherwise be measured against the default height of 2 and reported too.
  if (problems.empty()) problems = settings.Validate(fileName);
  if (!problems.empty()) return problems;
  return settings;
}

Result<NavMeshBuildSettings> ReadNavMeshBuildSettings(const std::filesystem::path& buildFile) {
  auto doc = ReadJsonFile(buildFile);
  if (!doc) return doc.problems();
  return ParseNavMeshBuildSettings(*doc, buildFile.string());
}

}  // namespace lb
