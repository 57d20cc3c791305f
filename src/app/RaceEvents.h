#pragma once

#include <string_view>

#include "core/EventManager.h"
#include "core/LumLevelEvents.h"
#include "platform/scene/Ref.h"

namespace lb::game {

class BotInput;
class Destructible;
class DestructibleCharacter;
class Pass;

// The bus events of a race in one place: the name the headless log and the race journals give
// each, and what it is about where it names something. Each reader picks the events it follows.
template <class Event>
struct RaceEvent;

template <>
struct RaceEvent<LumLevelEvents::OnLoad> {
  static constexpr std::string_view kName = "OnLoad";
};
template <>
struct RaceEvent<LumLevelEvents::OnStart> {
  static constexpr std::string_view kName = "OnStart";
};
template <>
struct RaceEvent<LumLevelEvents::OnSuccess> {
  static constexpr std::string_view kName = "OnSuccess";
};
template <>
struct RaceEvent<LumLevelEvents::OnFail> {
  static constexpr std::string_view kName = "OnFail";
};
template <>
struct RaceEvent<LumLevelEvents::OnEnd> {
  static constexpr std::string_view kName = "OnEnd";
};
template <>
struct RaceEvent<EventManager::OnPlayerReachedEnd> {
  static constexpr std::string_view kName = "OnPlayerReachedEnd";
};
template <>
struct RaceEvent<EventManager::OnPlayerWin> {
  static constexpr std::string_view kName = "OnPlayerWin";
};
template <>
struct RaceEvent<EventManager::OnLevelEndEvent> {
  static constexpr std::string_view kName = "OnLevelEndEvent";
};
template <>
struct RaceEvent<EventManager::OnDestructibleDestroyed> {
  static constexpr std::string_view kName = "OnDestructibleDestroyed";
  static const lb::Ref<Destructible>& Subject(const EventManager::OnDestructibleDestroyed& event) { return event.Obj; }
};
template <>
struct RaceEvent<EventManager::OnCharacterDestroyed> {
  static constexpr std::string_view kName = "OnCharacterDestroyed";
  static const lb::Ref<DestructibleCharacter>& Subject(const EventManager::OnCharacterDestroyed& event) {
    return event.character;
  }
};
template <>
struct RaceEvent<EventManager::OnPassDestroyed> {
  static constexpr std::string_view kName = "OnPassDestroyed";
  static const lb::Ref<Pass>& Subject(const EventManager::OnPassDestroyed& event) { return event.pass; }
};
template <>
struct RaceEvent<EventManager::OnBotReachedEnd> {
  static constexpr std::string_view kName = "OnBotReachedEnd";
  static const lb::Ref<BotInput>& Subject(const EventManager::OnBotReachedEnd& event) { return event.bot; }
};
template <>
struct RaceEvent<EventManager::OnBotWin> {
  static constexpr std::string_view kName = "OnBotWin";
  static const lb::Ref<BotInput>& Subject(const EventManager::OnBotWin& event) { return event.bot; }
};

}  // namespace lb::game
