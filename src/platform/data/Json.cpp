#include "platform/data/Json.h"

#include <fstream>
#include <sstream>

namespace lb {

std::string DescribeJson(const Json& value) {
  switch (value.type()) {
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    case Json::value_t::discarded: return "nothing";
    default: return value.dump();
  }
}

Result<Json> ReadJsonFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Problems(file.string() + ": file not found");
  std::ostringstream text;
  text << in.rdbuf();
  return ParseJson(text.str(), file.string());
}

Result<Json> ParseJson(std::string_view text, const std::string& fileName) {
  try {
    return Json::parse(text);
  } catch (const Json::exception& error) {
    return Problems(fileName + ": not valid JSON: " + error.what());
  }
}

}  // namespace lb
