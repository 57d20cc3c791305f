#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/LayerTable.h"
#include "platform/log/Problems.h"

namespace lb {

// assets/build.json: the scenes of the build in order and the layer names.
// `{"scenes": ["scenes/Boot.json", ...], "layers": ["Default", ..., "Ground"]}`
struct BuildList {
  std::vector<std::string> scenes;  // paths inside the content root, relative to it
  LayerTable layers;

  // The file name without directory and extension: "scenes/Level0.json" gives "Level0".
  static std::string SceneName(std::string_view path);
};

Result<BuildList> ReadBuildList(const std::filesystem::path& file);
Result<BuildList> ParseBuildList(std::string_view text, const std::string& fileName);

}  // namespace lb
