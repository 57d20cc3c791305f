// The preferences file: whatever is read must write back to a file that reads as the same
// values, and writing those again must give the same bytes.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <variant>

#include "FuzzSupport.h"
#include "platform/prefs/PrefsFormat.h"

namespace {

// Floats by their bits, as NaN never equals itself and -0 equals 0.
bool SameValue(const lb::PrefsValue& a, const lb::PrefsValue& b) {
  if (a.index() != b.index()) return false;
  if (const auto* x = std::get_if<float>(&a)) {
    const float y = std::get<float>(b);
    if (std::isnan(*x)) return std::isnan(y);
    return std::memcmp(x, &y, sizeof y) == 0;
  }
  return a == b;
}

bool SameEntries(const lb::PrefsEntries& a, const lb::PrefsEntries& b) {
  if (a.size() != b.size()) return false;
  for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
    if (x->first != y->first || !SameValue(x->second, y->second)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto first = lb::PrefsFormat::Read(lb::fuzz::AsText(data, size));
  if (!first) {
    lb::fuzz::Expect(!first.error().empty(), "a rejected preferences file gave no reason");
    return 0;
  }
  const std::string written = lb::PrefsFormat::Write(first->entries);
  auto second = lb::PrefsFormat::Read(written);
  lb::fuzz::Expect(second.ok(), "the written preferences do not read back (" + second.error() + "):\n" + written);
  lb::fuzz::Expect(second->badEntries.empty(), "the written preferences have bad entries:\n" + written);
  lb::fuzz::Expect(SameEntries(first->entries, second->entries),
                   "the written preferences read as other values:\n" + written);
  lb::fuzz::Expect(lb::PrefsFormat::Write(second->entries) == written,
                   "writing the read-back preferences changed the bytes:\n" + written);
  return 0;
}
