#include "level/LumLevelEndEventsListener.h"

#include "core/KelMessageBus.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

void LumLevelEndEventsListener::Start() {
  Construct(GetComponent<ILumLevelLoadService>());
  RegisterEventHandlers();
}

void LumLevelEndEventsListener::OnDestroy() { UnRegisterEventHandlers(); }

ILumLevelLoadService* LumLevelEndEventsListener::LevelLoadService() const {
  return levelLoadServiceComponent_ ? levelLoadService_ : nullptr;
}

void LumLevelEndEventsListener::Construct(ILumLevelLoadService* levelLoadService) {
  auto* component = dynamic_cast<lb::Component*>(levelLoadService);
  levelLoadService_ = component ? levelLoadService : nullptr;
  levelLoadServiceComponent_ = component;
  if (!component) lb::Log::Error(*this, "no level load service: next and restart will do nothing");
}

void LumLevelEndEventsListener::RegisterEventHandlers() {
  KelMessageBus::OnEvent<LumLevelEvents::OnFail>()
      .Subscribe([this](const LumLevelEvents::OnFail& ev) { HandleOnFailLevelEvent(ev); })
      .AddTo(Disposables());
  KelMessageBus::OnEvent<LumLevelEvents::OnLoadNext>()
      .Subscribe([this](const LumLevelEvents::OnLoadNext& ev) { HandleOnLoadNextLevelEvent(ev); })
      .AddTo(Disposables());
  KelMessageBus::OnEvent<LumLevelEvents::OnRestart>()
      .Subscribe([this](const LumLevelEvents::OnRestart& ev) { HandleOnRestartLevelEvent(ev); })
      .AddTo(Disposables());
  KelMessageBus::OnEvent<LumLevelEvents::OnSuccess>()
      .Subscribe([this](const LumLevelEvents::OnSuccess& ev) { HandleOnSuccessLevelEvent(ev); })
      .AddTo(Disposables());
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
