#pragma once

#include <memory>
#include <string_view>

#include "platform/rx/Observable.h"
#include "platform/rx/ObservableTriggerBase.h"
#include "platform/rx/Subject.h"

namespace lb::game {

// Announces every disabling of its object (also a deactivation, as when a pool takes a copy
// back). The value says only that it happened; late subscribers do not see earlier ones.
class ObservableDisableTrigger : public lb::ObservableTriggerBase {
 public:
  static constexpr std::string_view TypeName() { return "ObservableDisableTrigger"; }
  std::string_view typeName() const override { return TypeName(); }

  lb::Observable<lb::Unit> WhenDisabledAsObservable();

  void OnDisable() override;

 protected:
  void RaiseOnCompletedOnDestroy() override;

 private:
  std::unique_ptr<lb::Subject<lb::Unit>> disabledSubject;  // made on first request
};

}  // namespace lb::game
