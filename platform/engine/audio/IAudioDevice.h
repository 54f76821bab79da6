#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Engine {

// A clip decoded by a device, in whatever form that device plays.
struct DecodedAudio {
    std::shared_ptr<void> data;
    int frequency = 0;
    int channels = 0;
    int samples = 0;  // sample frames
};

// What clips and sources need from the sound hardware. One device is in use
// at a time (AudioDevice); main thread only.
class IAudioDevice {
public:
    using VoiceId = std::uint64_t;  // 0 means none
    static constexpr VoiceId kNoVoice = 0;

    virtual ~IAudioDevice() = default;
    virtual std::string_view Name() const = 0;
    // True when nothing is heard (no hardware); clips still load and voices still run their length.
    virtual bool IsSilent() const = 0;
    // Decodes WAV or OGG bytes; false with a reason when they cannot be read.
    virtual bool Decode(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error) = 0;
    // Starts a voice (volume 0..1); kNoVoice when it could not start.
    virtual VoiceId Play(const DecodedAudio& clip, bool loop, float volume) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
};

}  // namespace Engine
