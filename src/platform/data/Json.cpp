#include "platform/data/Json.h"

#include <algorithm>
#include <vector>

#include "platform/data/TextFile.h"

namespace lb {

std::string DescribeJson(const Json& value) {
  switch (value.type()) {
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    case Json::value_t::discarded: return "nothing";
    default: return value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

Result<Json> ReadJsonFile(const std::filesystem::path& file, const JsonLimits& limits) {
  auto text = ReadRegularFile(file, limits.maxBytes);
  if (!text) return text.problems();
  return ParseJson(*text, file.string(), limits);
}

namespace {

// Raised from the parser's callback to stop at the first structural problem.
struct StrictJsonViolation {
  std::string message;
};

// Watches the parser's events: how deep it is, and which keys each open object has seen.
template <class J>
class StrictJsonWatch {
 public:
  explicit StrictJsonWatch(int maxDepth) : maxDepth_(maxDepth) {}

  bool operator()(int depth, nlohmann::detail::parse_event_t event, J& parsed) {
    using Event = nlohmann::detail::parse_event_t;
    switch (event) {
      case Event::object_start:
      case Event::array_start:
        if (depth >= maxDepth_)
          throw StrictJsonViolation{"nested deeper than " + std::to_string(maxDepth_) + " levels at " +
                                    Where(open_.size())};
        open_.push_back(Container{event == Event::object_start, {}, 0, {}});
        break;
      case Event::key: {
        Container& object = open_.back();
        std::string key = parsed.template get<std::string>();
        if (std::find(object.keys.begin(), object.keys.end(), key) != object.keys.end())
          throw StrictJsonViolation{"key \"" + key + "\" appears twice in " + Where(open_.size() - 1)};
        object.keys.push_back(key);
        object.currentKey = std::move(key);
        break;
      }
      case Event::object_end:
      case Event::array_end:
        open_.pop_back();
        CountElement();
        break;
      case Event::value:
        CountElement();
        break;
    }
    return true;
  }

 private:
  struct Container {
    bool isObject;
    std::vector<std::string> keys;
    std::size_t index;
    std::string currentKey;
  };

  void CountElement() {
    if (!open_.empty() && !open_.back().isObject) ++open_.back().index;
  }

  // A JSON pointer for the message, through the current element of the first `steps` open
  // containers: all of them name the value being read, one fewer the object holding a key.
  std::string Where(std::size_t steps) const {
    std::string path;
    for (std::size_t i = 0; i < steps && i < open_.size(); ++i) {
      const Container& container = open_[i];
      path += "/" + (container.isObject ? container.currentKey : std::to_string(container.index));
    }
    return path.empty() ? "/" : path;
  }

  int maxDepth_;
  std::vector<Container> open_;
};

// The parser quotes what it last read; a binary file must not reach the terminal as it is.
std::string Printable(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  for (char c : message) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      out += c;
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    }
  }
  return out;
}

template <class J>
Result<J> ParseStrict(std::string_view text, const std::string& fileName, const JsonLimits& limits) {
  if (text.size() > limits.maxBytes)
    return Problems(fileName + ": larger than " + std::to_string(limits.maxBytes) + " bytes");
  try {
    return J::parse(text, StrictJsonWatch<J>(limits.maxDepth));
  } catch (const StrictJsonViolation& violation) {
    return Problems(fileName + ": " + violation.message);
  } catch (const typename J::exception& error) {
    return Problems(fileName + ": not valid JSON: " + Printable(error.what()));
  }
}

}  // namespace

Result<Json> ParseJson(std::string_view text, const std::string& fileName, const JsonLimits& limits) {
  return ParseStrict<Json>(text, fileName, limits);
}


}  // namespace lb
