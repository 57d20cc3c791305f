/*
 * Plays a sound for race events, using short tones defined here in code. MakeRaceSounds builds the
 * bank that ties each cue to its tones; RaceSounds subscribes to the bus and asks the audio
 * service for those cues by name. Shots, hits, breaks and opened passes go through GainFor, which
 * compares the object's colour with the player's so that rivals' sounds get a different gain. The
 * constructor does not load the bank, so the service must get it separately.
 */
#include "app/RaceSounds.h"

#include <array>

#include "core/EventManager.h"
#include "core/KelMessageBus.h"
#include "platform/audio/AudioService.h"
#include "platform/lifecycle/World.h"
#include "platform/scene/GameObject.h"
#include "player/PlayerInput.h"
#include "race/ColorType.h"
#include "race/Destructible.h"
#include "race/Pass.h"

namespace lb::game {

namespace {

using lb::Tone;
using lb::Wave;

// A bright upward blip.
constexpr std::array kPickupTones{
    Tone{Wave::Sine, 660, 1320, 0.0f, 0.09f, 0.003f, 0.04f, 0.5f},
    Tone{Wave::Triangle, 1320, 1320, 0.03f, 0.06f, 0.002f, 0.03f, 0.15f},
};
// A low falling boom with a puff of noise on top.
constexpr std::array kShotTones{
    Tone{Wave::Sine, 140, 45, 0.0f, 0.28f, 0.004f, 0.09f, 0.9f},
    Tone{Wave::Noise, 0, 0, 0.0f, 0.12f, 0.002f, 0.03f, 0.35f},
};
// A short woody tap.
constexpr std::array kHitTones{
    Tone{Wave::Triangle, 320, 180, 0.0f, 0.1f, 0.001f, 0.025f, 0.7f},
    Tone{Wave::Noise, 0, 0, 0.0f, 0.04f, 0.001f, 0.01f, 0.3f},
};
// Rumbling noise that trails off, over a low groan.
constexpr std::array kBreakTones{
    Tone{Wave::Noise, 0, 0, 0.0f, 0.6f, 0.01f, 0.2f, 0.55f},
    Tone{Wave::Noise, 0, 0, 0.12f, 0.45f, 0.01f, 0.15f, 0.35f},
    Tone{Wave::Sine, 90, 50, 0.0f, 0.5f, 0.01f, 0.2f, 0.5f},
};
// Two bell-like notes, a fifth apart.
constexpr std::array kPassOpenTones{
    Tone{Wave::Sine, 880, 880, 0.0f, 0.6f, 0.004f, 0.25f, 0.4f},
    Tone{Wave::Sine, 1760, 1760, 0.0f, 0.3f, 0.004f, 0.1f, 0.12f},
    Tone{Wave::Sine, 1318.5f, 1318.5f, 0.12f, 0.7f, 0.004f, 0.3f, 0.4f},
};
// Up the major chord and a held top note.
constexpr std::array kWinTones{
    Tone{Wave::Square, 523.3f, 523.3f, 0.00f, 0.14f, 0.005f, 0.1f, 0.25f},
    Tone{Wave::Square, 659.3f, 659.3f, 0.14f, 0.14f, 0.005f, 0.1f, 0.25f},
    Tone{Wave::Square, 784.0f, 784.0f, 0.28f, 0.14f, 0.005f, 0.1f, 0.25f},
    Tone{Wave::Square, 1046.5f, 1046.5f, 0.42f, 0.5f, 0.005f, 0.3f, 0.28f},
    Tone{Wave::Sine, 523.3f, 523.3f, 0.42f, 0.5f, 0.005f, 0.3f, 0.3f},
};
// Down, slowing, ending on a sagging note.
constexpr std::array kLoseTones{
    Tone{Wave::Triangle, 587.3f, 587.3f, 0.00f, 0.2f, 0.005f, 0.15f, 0.45f},
    Tone{Wave::Triangle, 523.3f, 523.3f, 0.22f, 0.2f, 0.005f, 0.15f, 0.45f},
    Tone{Wave::Triangle, 466.2f, 466.2f, 0.44f, 0.24f, 0.005f, 0.18f, 0.45f},
    Tone{Wave::Triangle, 392.0f, 370.0f, 0.70f, 0.7f, 0.005f, 0.4f, 0.5f},
};

// The nearest colour on the object or above it.
const ColorType* ColourOf(const lb::GameObject* object) {
  return object ? object->GetComponentInParent<ColorType>() : nullptr;
}

// Looks at the object itself and not its parents, unlike ColourOf, so a child of the player does
// not count.
bool IsPlayer(const lb::GameObject* object) { return object && object->GetComponent<PlayerInput>(); }

}  // namespace

// Each cue played by the handlers below needs its entry here; a new cue has to be added in both
// places.
lb::SoundBank MakeRaceSounds() {
  lb::SoundBank bank;
  bank.Add(cues::kPickup, kPickupTones);
  bank.Add(cues::kShot, kShotTones);
  bank.Add(cues::kHit, kHitTones);
  bank.Add(cues::kBreak, kBreakTones);
  bank.Add(cues::kPassOpen, kPassOpenTones);
  bank.Add(cues::kWin, kWinTones);
  bank.Add(cues::kLose, kLoseTones);
  return bank;
}

// The audio service is kept by reference and must outlive this object.
RaceSounds::RaceSounds(lb::AudioService& audio) : audio_(audio) {
  using E = EventManager;
  KelMessageBus::OnEvent<E::OnBombCollected>()
      .Subscribe([this](const E::OnBombCollected& ev) {
        // Pickups by other racers stay silent instead of being played at the rival gain.
        if (IsPlayer(ev.racer.get())) audio_.Play(cues::kPickup);
      })
      .AddTo(subscriptions_);
  // The event's canon is passed on directly, whereas the handlers below first get the game object
  // from a component and pass null when that component is gone.
  KelMessageBus::OnEvent<E::OnCanonFired>()
      .Subscribe([this](const E::OnCanonFired& ev) { audio_.Play(cues::kShot, GainFor(ev.canon.get())); })
      .AddTo(subscriptions_);
  KelMessageBus::OnEvent<E::OnDestructibleHit>()
      .Subscribe([this](const E::OnDestructibleHit& ev) {
        if (ev.final) return;  // the last hit is heard as the break
        // A null object reaches GainFor as having no colour, so the sound still plays, at full
        // gain.
        const Destructible* hit = ev.Obj.get();
        audio_.Play(cues::kHit, GainFor(hit ? &hit->gameObject() : nullptr));
      })
      .AddTo(subscriptions_);
  KelMessageBus::OnEvent<E::OnDestructibleDestroyed>()
      .Subscribe([this](const E::OnDestructibleDestroyed& ev) {
        const Destructible* broken = ev.Obj.get();
        audio_.Play(cues::kBreak, GainFor(broken ? &broken->gameObject() : nullptr));
      })
      .AddTo(subscriptions_);
  KelMessageBus::OnEvent<E::OnPassDestroyed>()
      .Subscribe([this](const E::OnPassDestroyed& ev) {
        const Pass* pass = ev.pass.get();
        audio_.Play(cues::kPassOpen, GainFor(pass ? &pass->gameObject() : nullptr));
      })
      .AddTo(subscriptions_);
  KelMessageBus::OnEvent<E::OnPlayerWin>()
      .Subscribe([this](const E::OnPlayerWin&) { audio_.Play(cues::kWin); })
      .AddTo(subscriptions_);
  // A bot's win is heard as the player's loss. Like the win cue, it skips GainFor, since it
  // concerns the player whatever the bot's colour.
  KelMessageBus::OnEvent<E::OnBotWin>()
      .Subscribe([this](const E::OnBotWin&) { audio_.Play(cues::kLose); })
      .AddTo(subscriptions_);
}

// Ends the subscriptions first, as their handlers use this object and its audio reference.
RaceSounds::~RaceSounds() { subscriptions_.Dispose(); }

// Returns 1 for the player's colour and for uncoloured objects, kRivalGain for the rest. With a
// Green player, a Green cannon gives 1 and one of another colour kRivalGain.
float RaceSounds::GainFor(const lb::GameObject* object) const {
  const ColorType* colour = ColourOf(object);
  // Without a colour of its own (the castle, a shared wall) it is everybody's, the player's too.
  if (!colour || colour->Value() == ColorObj::None) return 1.0f;
  // Looked up on every call, so a player replaced by a level change is picked up without any
  // reset.
  const PlayerInput* player = lb::World::Current().FindObjectOfType<PlayerInput>();
  const ColorType* playerColour = player ? ColourOf(&player->gameObject()) : nullptr;
  // With no player in the world, or one without a ColorType, every coloured object counts as a
  // rival's.
  return playerColour && colour->Value() == playerColour->Value() ? 1.0f : kRivalGain;
}

}  // namespace lb::game
