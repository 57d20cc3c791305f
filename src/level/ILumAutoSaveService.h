#pragma once

namespace lb::game {

// Saves the persisted records when the application quits. Initialization and naming come with
// the singleton base.
class ILumAutoSaveService {
 public:
  virtual ~ILumAutoSaveService() = default;
};

}  // namespace lb::game
