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

// Raised from the reader to stop at the first structural problem.
struct StrictJsonViolation {
  std::string message;
};

// Builds the document with the library's own builder and watches its events on the way: how
// deep it is, and whether a key is new in its object (the builder would let a repeat replace the
// earlier value). It keeps no copies of keys: the open containers are read where they are built.
template <class J>
class StrictJsonBuilder {
 public:
  using number_integer_t = typename J::number_integer_t;
  using number_unsigned_t = typename J::number_unsigned_t;
  using number_float_t = typename J::number_float_t;
  using string_t = typename J::string_t;
  using binary_t = typename J::binary_t;

  StrictJsonBuilder(J& result, int maxDepth) : result_(result), dom_(result), maxDepth_(maxDepth) { open_.reserve(16); }

  bool null() { return Value(dom_.null()); }
  bool boolean(bool value) { return Value(dom_.boolean(value)); }
  bool number_integer(number_integer_t value) { return Value(dom_.number_integer(value)); }
  bool number_unsigned(number_unsigned_t value) { return Value(dom_.number_unsigned(value)); }
  bool number_float(number_float_t value, const string_t& text) { return Value(dom_.number_float(value, text)); }
  bool string(string_t& value) { return Value(dom_.string(value)); }
  bool binary(binary_t& value) { return Value(dom_.binary(value)); }

  bool start_object(std::size_t length) { return Open(dom_.start_object(length)); }
  bool start_array(std::size_t length) { return Open(dom_.start_array(length)); }
  bool end_object() { return Close(dom_.end_object()); }
  bool end_array() { return Close(dom_.end_array()); }

  bool key(string_t& key) {
    Container& object = open_.back();
    const std::size_t before = object.container->size();
    const bool going = dom_.key(key);
    if (object.container->size() == before)
      throw StrictJsonViolation{"key \"" + key + "\" appears twice in " + Where(open_.size() - 1)};
    object.key = &std::prev(object.container->end()).key();
    return going;
  }

  template <class Exception>
  bool parse_error(std::size_t position, const std::string& lastToken, const Exception& error) {
    return dom_.parse_error(position, lastToken, error);
  }

 private:
  struct Container {
    J* container;
    const std::string* key;  // the latest key of an object, inside the document
    std::size_t index;       // elements of an array so far
  };

  bool Open(bool going) {
    if (static_cast<int>(open_.size()) >= maxDepth_)
      throw StrictJsonViolation{"nested deeper than " + std::to_string(maxDepth_) + " levels at " +
                                Where(open_.size())};
    open_.push_back(Container{Latest(), nullptr, 0});
    return going;
  }

  bool Close(bool going) {
    open_.pop_back();
    CountElement();
    return going;
  }

  bool Value(bool going) {
    CountElement();
    return going;
  }

  // The value the builder has just added: the root, an array's last element or an object's
  // value under its latest key.
  J* Latest() {
    if (open_.empty()) return &result_;
    J& parent = *open_.back().container;
    if (parent.is_array()) return &parent.back();
    return &std::prev(parent.end()).value();
  }

  void CountElement() {
    if (!open_.empty() && open_.back().container->is_array()) ++open_.back().index;
  }

  // A JSON pointer for the message, through the current element of the first `steps` open
  // containers: all of them name the value being read, one fewer the object holding a key.
  std::string Where(std::size_t steps) const {
    std::string path;
    for (std::size_t i = 0; i < steps && i < open_.size(); ++i) {
      const Container& container = open_[i];
      path += "/";
      if (container.container->is_array())
        path += std::to_string(container.index);
      else if (container.key)
        path += *container.key;
    }
    return path.empty() ? "/" : path;
  }

  J& result_;
  nlohmann::detail::json_sax_dom_parser<J> dom_;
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
    J result;
    StrictJsonBuilder<J> builder(result, limits.maxDepth);
    J::sax_parse(text, &builder);
    return result;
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
