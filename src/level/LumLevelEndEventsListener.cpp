/*
 * Listens on the message bus for the end of a level. Success and failure both lead to an OnEnd
 * event, while next and restart requests go to the load service. Start looks that service up
 * before it subscribes, so no handler runs ahead of the lookup, and OnDestroy drops the
 * subscriptions.
 */
#include "level/LumLevelEndEventsListener.h"

#include "core/KelMessageBus.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace lb::game {

void LumLevelEndEventsListener::Start() {
  Construct(GetComponent<ILumLevelLoadService>());
  RegisterEventHandlers();
}

void LumLevelEndEventsListener::OnDestroy() { UnRegisterEventHandlers(); }

ILumLevelLoadService* LumLevelEndEventsListener::LevelLoadService() const {
  // The interface pointer can't tell when its object is gone, so the Ref to the same object as a
  // component decides whether it may still be used.
  return levelLoadServiceComponent_ ? levelLoadService_ : nullptr;
}

void LumLevelEndEventsListener::Construct(ILumLevelLoadService* levelLoadService) {
  // The cast gives null both for a null service and for one that is not a component, so either
  // counts as having no service.
  auto* component = dynamic_cast<lb::Component*>(levelLoadService);
  levelLoadService_ = component ? levelLoadService : nullptr;
  levelLoadServiceComponent_ = component;
  if (!component) lb::Log::Error(*this, "no level load service: next and restart will do nothing");
}

void LumLevelEndEventsListener::RegisterEventHandlers() {
  // The four subscriptions share one disposable collection, so a single Dispose ends them
  // together.
  KelMessageBus::Subscribe<&LumLevelEndEventsListener::HandleOnFailLevelEvent>(this).AddTo(Disposables());
  KelMessageBus::Subscribe<&LumLevelEndEventsListener::HandleOnLoadNextLevelEvent>(this).AddTo(Disposables());
  KelMessageBus::Subscribe<&LumLevelEndEventsListener::HandleOnRestartLevelEvent>(this).AddTo(Disposables());
  KelMessageBus::Subscribe<&LumLevelEndEventsListener::HandleOnSuccessLevelEvent>(this).AddTo(Disposables());
}

void LumLevelEndEventsListener::UnRegisterEventHandlers() { Disposables().Dispose(); }

void LumLevelEndEventsListener::HandleOnFailLevelEvent(const LumLevelEvents::OnFail& /*ev*/) {
  KelMessageBus::Publish(LumLevelEvents::OnEnd());
}

void LumLevelEndEventsListener::HandleOnSuccessLevelEvent(const LumLevelEvents::OnSuccess& /*ev*/) {
  KelMessageBus::Publish(LumLevelEvents::OnEnd());
}

void LumLevelEndEventsListener::HandleOnLoadNextLevelEvent(const LumLevelEvents::OnLoadNext& /*ev*/) {
  if (ILumLevelLoadService* service = LevelLoadService())
    service->LoadNextLevel();
  else
    lb::Log::Error(*this, "next level asked for, but there is no level load service");
}

void LumLevelEndEventsListener::HandleOnRestartLevelEvent(const LumLevelEvents::OnRestart& /*ev*/) {
  if (ILumLevelLoadService* service = LevelLoadService())
    service->RestartLevel();
  else
    lb::Log::Error(*this, "restart asked for, but there is no level load service");
}

}  // namespace lb::game
