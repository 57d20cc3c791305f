#pragma once

#include "platform/scene/Component.h"

namespace lb {

// Base of components that turn their object's moments into streams. Such a component owns its
// subjects; when it is destroyed it completes them through RaiseOnCompletedOnDestroy, so
// subscribers learn that nothing more will come.
class ObservableTriggerBase : public Component {
 public:
  std::string_view typeName() const override { return "ObservableTriggerBase"; }

  // Kept final so that no trigger can forget its completion; use the hook instead.
  void OnDestroy() final { RaiseOnCompletedOnDestroy(); }

 protected:
  // Completes the subjects this trigger owns (those created so far).
  virtual void RaiseOnCompletedOnDestroy() = 0;
};

}  // namespace lb
