/*
 * Turns the build's JSON into a BuildList. The file and text entry points both hand their parse
 * result to one reader. A failed parse or a root that is not an object ends the reading at once;
 * later problems are gathered, and a list comes back only when there are none.
 */
#include "platform/data/BuildList.h"

#include <algorithm>

#include "platform/data/ContentPath.h"
#include "platform/data/Json.h"

namespace lb {

// Only the last extension is dropped: "scenes/Level.1.json" gives "Level.1".
std::string BuildList::SceneName(std::string_view path) { return std::filesystem::path(path).stem().string(); }

namespace {
Result<BuildList> ReadBuildListDocument(const Result<Json>& parsed, const std::string& fileName) {
  if (!parsed) return parsed.problems();
  const Json& doc = *parsed;
  if (!doc.is_object()) return Problems(fileName + ": expected an object, got " + DescribeJson(doc));

  Problems problems;
  BuildList list;
  // A missing key leaves `out` empty and is no problem. A bad entry is reported by its index and
  // skipped; the names after it move up, but the list is then not returned.
  auto readNames = [&](const char* key, std::vector<std::string>& out) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (!it->is_array()) {
      problems.Add(fileName + ": " + key + ": expected an array of strings, got " + DescribeJson(*it));
      return;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
      const Json& entry = (*it)[i];
      const std::string where = fileName + ": " + key + "[" + std::to_string(i) + "]: ";
      // The address of `out` tells scene paths from layer names, which need not be paths.
      if (entry.is_string() && &out == &list.scenes && !IsPathInside(entry.get_ref<const std::string&>()))
        problems.Add(where + DescribeJson(entry) + " is not a path inside the content root");
      else if (entry.is_string())
        out.push_back(entry.get<std::string>());
      else
        problems.Add(where + "expected a string, got " + DescribeJson(entry));
    }
  };
  for (const auto& [key, value] : doc.items())
    // "navigation" holds the bake settings, read by the navigation module.
    if (key != "scenes" && key != "layers" && key != "navigation")
      problems.Add(fileName + ": unknown key \"" + key + "\"");

  readNames("scenes", list.scenes);
  std::vector<std::string> layers;
  readNames("layers", layers);
  if (layers.size() > static_cast<std::size_t>(LayerTable::kMaxLayers)) {
    // Past the cap nothing else about the names matters, and comparing every pair would not end soon.
    problems.Add(fileName + ": layers: at most 32 layers fit a mask, got " + std::to_string(layers.size()));
  } else {
    for (std::size_t i = 0; i < layers.size(); ++i) {
      // Empty names may repeat and keep their place in the list.
      if (layers[i].empty()) continue;
      const auto first = std::find(layers.begin(), layers.end(), layers[i]) - layers.begin();
      // Reports a repeated name once, at its second occurrence: for A, B, A, A, index 2 counts one
      // earlier A and reports, index 3 counts two and stays quiet.
      const bool firstRepeat =
          std::count(layers.begin(), layers.begin() + static_cast<std::ptrdiff_t>(i), layers[i]) == 1;
      if (static_cast<std::size_t>(first) < i && firstRepeat)
        problems.Add(fileName + ": layers: \"" + layers[i] + "\" appears more than once");
    }
  }
  // Without layer names the default LayerTable stays.
  if (!layers.empty()) list.layers = LayerTable(std::move(layers));

  if (!problems.empty()) return problems;
  return list;
}
}  // namespace

Result<BuildList> ReadBuildList(const std::filesystem::path& file) {
  return ReadBuildListDocument(ReadJsonFile(file), file.string());
}

Result<BuildList> ParseBuildList(std::string_view text, const std::string& fileName) {
  return ReadBuildListDocument(ParseJson(text, fileName), fileName);
}

}  // namespace lb
