#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioSink.h"
#include "platform/log/Problems.h"

namespace lb {

// The system's default sound output through SDL: its audio thread pulls mono float samples from
// the mixer. The only place that sees SDL's audio.
class SdlAudioDevice final : public AudioSink {
 public:
  // The reason instead when there is no sound output to be had.
  static Result<std::unique_ptr<SdlAudioDevice>> Open();
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  void Start(Mixer& mixer) override;
  void Stop() override;
  // Driver and format, for the log.
  std::string description() const;

 private:
  explicit SdlAudioDevice(std::uint32_t device) : device_(device) {}
  static void Callback(void* self, std::uint8_t* stream, int bytes);

  std::uint32_t device_ = 0;
  Mixer* mixer_ = nullptr;  // read by the audio thread only while the device plays
};

}  // namespace lb
