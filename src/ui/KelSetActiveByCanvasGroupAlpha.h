#pragma once

#include <string_view>

#include "platform/rx/Disposable.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/CanvasGroup.h"

namespace lb::game {

// Keeps its object active exactly while its canvas group's alpha is above 0, checked once per
// frame. Beside a view that only fades, it switches the view off when a fade-out reaches 0 and
// on again as soon as a fade-in raises the alpha.
class KelSetActiveByCanvasGroupAlpha : public lb::Component {
 public:
  std::string_view typeName() const override { return "KelSetActiveByCanvasGroupAlpha"; }

  // Found on the object, or added, on first use.
  virtual lb::CanvasGroup& CanvasGroup();
  virtual lb::CompositeDisposable& Disposables() { return disposables_; }

  void Start() override;
  void OnDestroy() override;

  lb::Ref<lb::CanvasGroup> canvasGroup;  // level data; found or added when left out

 private:
  lb::CompositeDisposable disposables_;
};

}  // namespace lb::game
