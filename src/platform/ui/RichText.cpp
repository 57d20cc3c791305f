/*
 * Turns marked-up text into styled runs while reading it from front to back. Parser tries each '<'
 * as the start of a tag: SplitTag cuts it into name and value, and Apply either changes the open
 * styles or refuses it, in which case the characters stay as text. Bold and italic are depth
 * counters, colour and size are stacks, so the four kinds close independently and need not be
 * nested properly. Each ordinary character is added in the style current at that moment.
 */
#include "platform/ui/RichText.h"

#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <utility>

namespace lb {

// Floats are compared exactly. Append uses this to decide whether a character joins the last run,
// and Text uses it to decide whether its cached runs still hold.
bool operator==(const TextStyle& a, const TextStyle& b) {
  return a.color == b.color && a.size == b.size && a.bold == b.bold && a.italic == b.italic;
}

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter for bytes above 127: tolower is undefined for negative values other than EOF,
  // and plain char may be signed.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Splits 0xRRGGBB into channels from 0 to 1 with full alpha: 0xFFA500 gives 1, 165/255 and 0.
constexpr Rgba Hex(unsigned rgb) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
}

// The HTML colour names that rich-text markup commonly allows.
constexpr std::array<std::pair<std::string_view, Rgba>, 23> kNamedColours{{
    {"aqua", Hex(0x00FFFF)},    {"black", Hex(0x000000)},    {"blue", Hex(0x0000FF)},      {"brown", Hex(0xA52A2A)},
    {"cyan", Hex(0x00FFFF)},    {"darkblue", Hex(0x0000A0)}, {"fuchsia", Hex(0xFF00FF)},   {"green", Hex(0x008000)},
    {"grey", Hex(0x808080)},    {"gray", Hex(0x808080)},     {"lightblue", Hex(0xADD8E6)}, {"lime", Hex(0x00FF00)},
    {"magenta", Hex(0xFF00FF)}, {"maroon", Hex(0x800000)},   {"navy", Hex(0x000080)},      {"olive", Hex(0x808000)},
    {"orange", Hex(0xFFA500)},  {"purple", Hex(0x800080)},   {"red", Hex(0xFF0000)},       {"silver", Hex(0xC0C0C0)},
    {"teal", Hex(0x008080)},    {"white", Hex(0xFFFFFF)},    {"yellow", Hex(0xFFFF00)},
}};

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

std::optional<Rgba> ParseColour(std::string_view value) {
  if (value.empty()) return std::nullopt;
  if (value[0] != '#') {
    for (const auto& [name, colour] : kNamedColours)
      if (EqualsIgnoreCase(name, value)) return colour;
    return std::nullopt;
  }
  const std::string_view digits = value.substr(1);
  const bool shortForm = digits.size() == 3 || digits.size() == 4;
  if (!shortForm && digits.size() != 6 && digits.size() != 8) return std::nullopt;
  // Alpha starts at 1, so the forms with three or six digits are opaque. The length check above
  // keeps the loop within these four channels.
  std::array<float, 4> channels{0, 0, 0, 1};
  const std::size_t perChannel = shortForm ? 1 : 2;
  for (std::size_t c = 0; c * perChannel < digits.size(); ++c) {
    int channel = 0;
    for (std::size_t k = 0; k < perChannel; ++k) {
      const auto digit = HexDigit(digits[c * perChannel + k]);
      if (!digit) return std::nullopt;
      // Builds the value in base 16: "80" gives 8 * 16 + 0 = 128.
      channel = channel * 16 + *digit;
    }
    if (shortForm) channel *= 17;  // #f80 means #ff8800
    channels[c] = static_cast<float>(channel) / 255.0f;
  }
  return Rgba{channels[0], channels[1], channels[2], channels[3]};
}

// A size relative to `current` for "N%", else absolute; positive values only.
std::optional<float> ParseSize(std::string_view value, float current) {
  const bool percent = !value.empty() && value.back() == '%';
  if (percent) value.remove_suffix(1);
  float number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  // The number must fill the whole value, so "12px" fails, and so does an empty value. Written as
  // !(number > 0), the test also refuses NaN.
  if (error != std::errc{} || end != value.data() + value.size() || !(number > 0)) return std::nullopt;
  return percent ? current * number / 100.0f : number;
}

// The views point into the markup, so a Tag must not outlive it.
struct Tag {
  bool closing = false;
  std::string_view name;
  std::string_view value;
  bool hasValue = false;
};

// The tag between '<' and '>' (both excluded), or nothing when it is not tag-shaped.
std::optional<Tag> SplitTag(std::string_view inside) {
  Tag tag;
  if (!inside.empty() && inside[0] == '/') {
    tag.closing = true;
    inside.remove_prefix(1);
  }
  // Without '=' the result is npos, and substr then takes all that is left as the name.
  const auto equals = inside.find('=');
  tag.name = inside.substr(0, equals);
  if (equals != std::string_view::npos) {
    tag.hasValue = true;
    tag.value = inside.substr(equals + 1);
    if (tag.value.size() >= 2 && (tag.value.front() == '"' || tag.value.front() == '\'') &&
        tag.value.back() == tag.value.front())
      tag.value = tag.value.substr(1, tag.value.size() - 2);
  }
  // Refuses "<>", "</>" and a closing tag with a value, such as "</color=red>".
  if (tag.name.empty() || (tag.closing && tag.hasValue)) return std::nullopt;
  return tag;
}

class Parser {
 public:
  explicit Parser(const TextStyle& base) : base_(base) {}

  std::vector<TextRun> Run(std::string_view markup) {
    std::size_t i = 0;
    while (i < markup.size()) {
      if (markup[i] == '<') {
        const auto close = markup.find('>', i + 1);
        const auto nextOpen = markup.find('<', i + 1);
        // Another '<' before the next '>' means this one is plain text: in "a < b <i>c</i>" the
        // first '<' is kept and the second opens italics.
        if (close != std::string_view::npos && (nextOpen == std::string_view::npos || close < nextOpen)) {
          if (const auto tag = SplitTag(markup.substr(i + 1, close - i - 1)); tag && Apply(*tag)) {
            i = close + 1;
            continue;
          }
        }
      }
      // For a refused tag only the '<' is added here; the characters after it are then read as
      // text one by one, so nothing is lost.
      Append(markup[i]);
      ++i;
    }
    // Moving the runs out leaves the parser spent. ParseRichText makes a new one for each call, so
    // unclosed tags do not carry over to the next text.
    return std::move(runs_);
  }

 private:
  // The innermost open colour and size replace those of the base. Markup can add bold or italic
  // but cannot take away what the base has.
  TextStyle Current() const {
    TextStyle style = base_;
    if (!colours_.empty()) style.color = colours_.back();
    if (!sizes_.empty()) style.size = sizes_.back();
    style.bold = base_.bold || bold_ > 0;
    style.italic = base_.italic || italic_ > 0;
    return style;
  }

  // A run starts only when a character arrives, so "a<b></b>c" gives the single run "ac" and no
  // empty one.
  void Append(char c) {
    const TextStyle style = Current();
    if (runs_.empty() || !(runs_.back().style == style)) runs_.push_back(TextRun{{}, style});
    runs_.back().text.push_back(c);
  }

  bool Apply(const Tag& tag) {
    if (EqualsIgnoreCase(tag.name, "b")) return Count(tag, bold_);
    if (EqualsIgnoreCase(tag.name, "i")) return Count(tag, italic_);
    if (EqualsIgnoreCase(tag.name, "color")) {
      if (tag.closing) return Pop(colours_);
      const auto colour = ParseColour(tag.value);
      if (!colour) return false;
      colours_.push_back(*colour);
      return true;
    }
    if (EqualsIgnoreCase(tag.name, "size")) {
      if (tag.closing) return Pop(sizes_);
      // A percentage refers to the size in force, and the stack keeps the result: from 20, 150%
      // gives 30, 50% inside that gives 15, and closing the inner tag returns to 30.
      const auto size = ParseSize(tag.value, Current().size);
      if (!size) return false;
      sizes_.push_back(*size);
      return true;
    }
    return false;
  }

  // A closing tag at depth 0 is refused even when the base style is bold or italic, so it shows as
  // text.
  static bool Count(const Tag& tag, int& depth) {
    if (tag.hasValue) return false;
    if (!tag.closing) {
      ++depth;
      return true;
    }
    if (depth == 0) return false;
    --depth;
    return true;
  }

  template <class T>
  static bool Pop(std::vector<T>& stack) {
    if (stack.empty()) return false;
    stack.pop_back();
    return true;
  }

  TextStyle base_;
  int bold_ = 0;
  int italic_ = 0;
  std::vector<Rgba> colours_;
  std::vector<float> sizes_;
  std::vector<TextRun> runs_;
};

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view markup, const TextStyle& base) { return Parser(base).Run(markup); }

// Any base style would do here, because it has no influence on which tags are accepted.
std::string StripRichText(std::string_view markup) {
  std::string plain;
  for (const auto& run : ParseRichText(markup, TextStyle{})) plain += run.text;
  return plain;
}

}  // namespace lb
