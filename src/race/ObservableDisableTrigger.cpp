/*
 * Forwards the disable and destroy callbacks to one subject; until someone asks for the stream,
 * both callbacks do nothing.
 */
#include "race/ObservableDisableTrigger.h"

namespace lb::game {

lb::Observable<lb::Unit> ObservableDisableTrigger::WhenDisabledAsObservable() {
  if (!disabledSubject) disabledSubject = std::make_unique<lb::Subject<lb::Unit>>();
  return disabledSubject->AsObservable();
}

void ObservableDisableTrigger::OnDisable() {
  if (disabledSubject) disabledSubject->OnNext(lb::Unit{});
}

void ObservableDisableTrigger::RaiseOnCompletedOnDestroy() {
  if (disabledSubject) disabledSubject->OnCompleted();
}

}  // namespace lb::game
