#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// What every fuzz target shares: a fresh engine per input, and a trap that makes libFuzzer
// keep the input when a property that must hold does not. Linked in with it, the targets'
// start-up turns the console log off, as every rejected input would print its problems;
// LB_FUZZ_LOG=1 keeps it on to read what one input does.
namespace lb::fuzz {

// An empty world, message bus and singletons, as each test case starts with. Services of the
// world (registry, resources, scene manager) come back empty on first use.
void FreshEngine();

// Aborts with the message on stderr.
[[noreturn]] void Trap(std::string_view what);
inline void Expect(bool holds, std::string_view what) {
  if (!holds) Trap(what);
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace lb::fuzz
