#include "platform/prefs/PrefsService.h"

#include "platform/prefs/DataFolder.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace lb {

// Hears the application quit on behalf of the service. Other quit handlers may still change
// preferences after this one ran, so the write waits for the teardown that follows them all.
class PrefsQuitListener final : public Component {
 public:
  explicit PrefsQuitListener(PrefsService& service) : service_(service) {}
  std::string_view typeName() const override { return "PrefsQuitListener"; }
  void OnApplicationQuit() override { service_.HearQuit(); }
  void OnDestroy() override { service_.SaveAfterQuit(); }

 private:
  PrefsService& service_;  // the world's service outlives the world's objects
};

PrefsService::PrefsService(World& world) : world_(world), store_(DataFolder::Path()) {
  store_.Load();
  lastWriteTime_ = world_.time().unscaledTimeAsDouble();
  hook_ = world_.AddHook(FramePhase::EndOfFrame, 0, [this] { OnEndOfFrame(); });
  EnsureQuitListener();
}

PrefsService::~PrefsService() {
  world_.RemoveHook(hook_);
  // Changes made by destroy handlers that ran after the listener's own.
  if (quitHeard_) store_.SaveIfDirty();
}

void PrefsService::EnsureQuitListener() {
  if (quitListener_) return;
  if (world_.isQuitting()) {
    // First used while the world is being torn down: no new objects now, the service's end writes.
    quitHeard_ = true;
    return;
  }
  GameObject& holder = world_.CreateGameObject("PrefsQuitListener", &world_.persistentScene());
  quitListener_ = &holder.AddComponent<PrefsQuitListener>(*this);
}

void PrefsService::OnEndOfFrame() {
  EnsureQuitListener();  // someone may have destroyed it
  if (!store_.dirty()) return;
  double now = world_.time().unscaledTimeAsDouble();
  if (now - lastWriteTime_ < kWriteInterval) return;
  lastWriteTime_ = now;  // also after a failed write, so failures are retried at the same pace
  store_.Save();
}

void PrefsService::SaveAfterQuit() {
  if (quitHeard_) store_.SaveIfDirty();
}

}  // namespace lb
