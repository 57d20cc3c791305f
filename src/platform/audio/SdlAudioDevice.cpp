#include "platform/audio/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <span>

#include "platform/audio/Mixer.h"
#include "platform/audio/SoundBank.h"

namespace lb {

Result<std::unique_ptr<SdlAudioDevice>> SdlAudioDevice::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Problems(SDL_GetError());
  auto device = std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(0));
  SDL_AudioSpec wanted{};
  wanted.freq = SoundBank::kSampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = 1024;  // about 21 ms: short enough to feel at once
  wanted.callback = &SdlAudioDevice::Callback;
  wanted.userdata = device.get();
  // SDL converts to whatever the hardware wants, so the callback always sees this format.
  device->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device->device_ == 0) {
    Problems failed(SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return failed;
  }
  return device;
}

SdlAudioDevice::~SdlAudioDevice() {
  SDL_CloseAudioDevice(device_);  // waits for a running callback
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Start(Mixer& mixer) {
  SDL_LockAudioDevice(device_);
  mixer_ = &mixer;
  SDL_UnlockAudioDevice(device_);
  SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioDevice::Stop() {
  SDL_PauseAudioDevice(device_, 1);
  // Held only to wait out a callback already running.
  SDL_LockAudioDevice(device_);
  mixer_ = nullptr;
  SDL_UnlockAudioDevice(device_);
}

std::string SdlAudioDevice::description() const {
  const char* driver = SDL_GetCurrentAudioDriver();
  return std::string(driver ? driver : "unknown driver") + ", " + std::to_string(SoundBank::kSampleRate) + " Hz mono";
}

void SdlAudioDevice::Callback(void* self, std::uint8_t* stream, int bytes) {
  auto& device = *static_cast<SdlAudioDevice*>(self);
  const std::span<float> out(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float));
  if (device.mixer_)
    device.mixer_->Mix(out);
  else
    std::fill(out.begin(), out.end(), 0.0f);
}

}  // namespace lb
