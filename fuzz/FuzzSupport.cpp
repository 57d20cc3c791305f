/*
 * Clears engine state between fuzz inputs, aborts on a broken property, and sets console logging
 * once at start-up.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/KelSingletons.h"
#include "platform/lifecycle/World.h"
#include "platform/log/Log.h"
#include "platform/rx/MessageBroker.h"

namespace lb::fuzz {

void FreshEngine() {
  World::Reset();
  MessageBroker::Reset();
  game::KelSingletons::ResetAllForTests();
}

void Trap(std::string_view what) {
  // The precision bounds the print, as a string_view need not end in a null byte.
  std::fprintf(stderr, "fuzz property failed: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace lb::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* keep = std::getenv("LB_FUZZ_LOG");
  lb::Log::SetConsoleEnabled(keep != nullptr && std::string_view(keep) == "1");
  return 0;
}
