#pragma once

#include <algorithm>
#include <cstddef>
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

// A name written as a template argument: RaceEventName<"OnStart">.
template <std::size_t N>
struct RaceEventText {
  // NOLINTNEXTLINE(google-explicit-constructor): the name is written as a plain literal
  constexpr RaceEventText(const char (&text)[N]) { std::copy_n(text, N, chars); }
  char chars[N]{};
};
template <RaceEventText Name>
struct RaceEventName {
  static constexpr std::string_view kName{Name.chars, sizeof(Name.chars) - 1};
};
// An event that names something: Subject reads it from the event.
template <RaceEventText Name, class Event, class About, lb::Ref<About> Event::*Field>
struct RaceEventAbout : RaceEventName<Name> {
  static const lb::Ref<About>& Subject(const Event& event) { return event.*Field; }
};

template <>
struct RaceEvent<LumLevelEvents::OnLoad> : RaceEventName<"OnLoad"> {};
template <>
struct RaceEvent<LumLevelEvents::OnStart> : RaceEventName<"OnStart"> {};
template <>
struct RaceEvent<LumLevelEvents::OnSuccess> : RaceEventName<"OnSuccess"> {};
template <>
struct RaceEvent<LumLevelEvents::OnFail> : RaceEventName<"OnFail"> {};
template <>
struct RaceEvent<LumLevelEvents::OnEnd> : RaceEventName<"OnEnd"> {};
template <>
struct RaceEvent<EventManager::OnPlayerReachedEnd> : RaceEventName<"OnPlayerReachedEnd"> {};
template <>
struct RaceEvent<EventManager::OnPlayerWin> : RaceEventName<"OnPlayerWin"> {};
template <>
struct RaceEvent<EventManager::OnLevelEndEvent> : RaceEventName<"OnLevelEndEvent"> {};
template <>
struct RaceEvent<EventManager::OnDestructibleDestroyed>
    : RaceEventAbout<"OnDestructibleDestroyed", EventManager::OnDestructibleDestroyed, Destructible,
                     &EventManager::OnDestructibleDestroyed::Obj> {};
template <>
struct RaceEvent<EventManager::OnCharacterDestroyed>
    : RaceEventAbout<"OnCharacterDestroyed", EventManager::OnCharacterDestroyed, DestructibleCharacter,
                     &EventManager::OnCharacterDestroyed::character> {};
template <>
struct RaceEvent<EventManager::OnPassDestroyed>
    : RaceEventAbout<"OnPassDestroyed", EventManager::OnPassDestroyed, Pass, &EventManager::OnPassDestroyed::pass> {};
template <>
struct RaceEvent<EventManager::OnBotReachedEnd>
    : RaceEventAbout<"OnBotReachedEnd", EventManager::OnBotReachedEnd, BotInput, &EventManager::OnBotReachedEnd::bot> {
};
template <>
struct RaceEvent<EventManager::OnBotWin>
    : RaceEventAbout<"OnBotWin", EventManager::OnBotWin, BotInput, &EventManager::OnBotWin::bot> {};

}  // namespace lb::game
