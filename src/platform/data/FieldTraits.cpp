/*
 * Converts JSON into groups of floats, colours, path objects and template references on behalf of
 * the field traits. The readers share one contract: bad input is reported through the FieldReader
 * at its current location and the destination keeps what it held, so the field stays at its
 * default. The boolean or optional result tells the caller whether there is a value to store.
 */
#include "platform/data/FieldTraits.h"

#include <cstdlib>

namespace lb {
namespace field_detail {

bool ReadFloats(const Json& in, float* out, const char* const* names, std::size_t count, FieldReader& reader,
                std::string_view expected) {
  auto fail = [&] {
    reader.Fail("expected " + std::string(expected) + ", got " + DescribeJson(in));
    return false;
  };
  // Each component is held to the field's range, named by its position.
  auto inRange = [&reader](std::size_t slot, const Json& value) {
    // The pushed index makes a message name the component, as in field[1] for y; it must be popped
    // again or later messages would carry it.
    reader.PushIndex(slot);
    const bool accepted = reader.Accepts(value.get<double>());
    reader.PopIndex();
    return accepted;
  };
  bool accepted = true;
  if (in.is_array()) {
    if (in.size() != count) return fail();
    for (std::size_t i = 0; i < count; ++i)
      if (!in[i].is_number()) return fail();
    // inRange stands left of && so that it runs for every component; the other way round the first
    // bad one would hide the rest.
    for (std::size_t i = 0; i < count; ++i) accepted = inRange(i, in[i]) && accepted;
    if (!accepted) return false;
    for (std::size_t i = 0; i < count; ++i) out[i] = in[i].get<float>();
    return true;
  }
  if (!in.is_object()) return fail();
  float values[4] = {};
  // Starting from the current values keeps omitted keys: {"y": 5} over (1, 2, 3) gives (1, 5, 3).
  // The buffer limits count to four, and out is untouched until every key has passed.
  for (std::size_t i = 0; i < count; ++i) values[i] = out[i];
  for (const auto& [key, value] : in.items()) {
    std::size_t slot = count;
    for (std::size_t i = 0; i < count; ++i)
      if (key == names[i]) slot = i;
    if (slot == count || !value.is_number()) return fail();
    accepted = inRange(slot, value) && accepted;
    values[slot] = value.get<float>();
  }
  if (!accepted) return false;
  for (std::size_t i = 0; i < count; ++i) out[i] = values[i];
  return true;
}

std::optional<std::string> ReadPathObject(const Json& in, const char* key, FieldReader& reader) {
  if (in.is_object() && in.size() == 1) {
    auto it = in.find(key);
    if (it != in.end() && it->is_string()) return it->get<std::string>();
  }
  reader.Fail("expected {\"" + std::string(key) + "\": \"<path>\"} or null, got " + DescribeJson(in));
  return std::nullopt;
}

namespace {
bool ParseHexColour(const std::string& text, Rgba& out) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  float channels[4] = {0, 0, 0, 1};
  // For "#ff0080" i is 0, 2, 4 and the channels become 1, 0 and 128/255, while alpha keeps the 1
  // set above. With nine characters i also reaches 6 and fills alpha.
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    const std::string pair = text.substr(i + 1, 2);
    char* end = nullptr;
    const long value = std::strtol(pair.c_str(), &end, 16);
    if (end != pair.c_str() + 2) return false;
    channels[i / 2] = static_cast<float>(value) / 255.0f;
  }
  out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}
}  // namespace

bool ReadColour(const Json& in, Rgba& out, FieldReader& reader) {
  if (in.is_string() && ParseHexColour(in.get<std::string>(), out)) return true;
  if (in.is_array() && (in.size() == 3 || in.size() == 4)) {
    bool numbers = true;
    for (const auto& channel : in) numbers = numbers && channel.is_number();
    if (numbers) {
      out = {in[0].get<float>(), in[1].get<float>(), in[2].get<float>(), in.size() == 4 ? in[3].get<float>() : 1.0f};
      return true;
    }
  }
  reader.Fail("expected [r, g, b, a] or \"#rrggbb(aa)\", got " + DescribeJson(in));
  return false;
}

}  // namespace field_detail

void FieldTraits<TemplateRef>::Read(const Json& in, TemplateRef& out, FieldReader& reader) {
  if (in.is_null()) {
    out = nullptr;
    return;
  }
  auto path = field_detail::ReadPathObject(in, "template", reader);
  if (!path) return;
  auto loaded = reader.FindTemplate(*path);
  if (!loaded) {
    const Problems& problems = loaded.problems();
    // A single problem fits on one line with the path; several follow a heading as lines of their
    // own. Both ways call Fail, so failures() rises.
    if (problems.size() == 1) {
      reader.Fail("template \"" + *path + "\": " + problems.lines()[0]);
    } else {
      reader.Fail("template \"" + *path + "\" could not be loaded");
      reader.problems().Append(problems);
    }
    return;
  }
  out = *loaded;
}

}  // namespace lb
