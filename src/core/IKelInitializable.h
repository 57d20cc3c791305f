#pragma once

namespace lb::game {

// Something that is set up once after it was found or created.
class IKelInitializable {
 public:
  virtual ~IKelInitializable() = default;

  virtual bool IsInitialized() const = 0;
  virtual void Initialize() = 0;
};

}  // namespace lb::game
