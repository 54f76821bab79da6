#pragma once

#include <unordered_map>

#include "platform/engine/audio/IAudioDevice.h"

namespace Engine {

// A device that plays nothing but keeps time: a voice lasts its clip's length
// on the unscaled frame clock, so code that waits for a sound behaves as with
// hardware. It reads the lengths of WAV and Ogg Vorbis data itself.
class SilentAudioDevice final : public IAudioDevice {
public:
    std::string_view Name() const override { return "silent"; }
    bool IsSilent() const override { return true; }
    bool Decode(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error) override;
    VoiceId Play(const DecodedAudio& clip, bool loop, float volume) override;
    void Stop(VoiceId voice) override { _voices.erase(voice); }
    bool IsPlaying(VoiceId voice) const override;
    void SetVolume(VoiceId, float) override {}
    void SetPaused(VoiceId voice, bool paused) override;

    // Reads format and length from a WAV or Ogg Vorbis file's headers.
    static bool ReadHeader(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error);

private:
    struct Voice {
        double length = 0;
        double started = 0;
        double pausedAt = -1;  // < 0: running
        bool loop = false;
    };
    std::unordered_map<VoiceId, Voice> _voices;
    VoiceId _next = 1;
};

}  // namespace Engine
