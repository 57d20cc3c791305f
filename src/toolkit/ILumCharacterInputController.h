#pragma once

namespace lb::game {

// Where a toolkit character's steering comes from.
class ILumCharacterInputController {
 public:
  virtual ~ILumCharacterInputController() = default;

  // Reading takes a fresh value from the input; setting only stores it until the next read.
  virtual float HorizontalAxisValue() = 0;
  virtual void SetHorizontalAxisValue(float value) = 0;
  virtual float VerticalAxisValue() = 0;
  virtual void SetVerticalAxisValue(float value) = 0;
};

}  // namespace lb::game
