#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/audio/IAudioDevice.h"

namespace Engine {

// SDL_mixer: every voice is a mixer channel playing a decoded chunk. The
// channel count grows when all are busy, so one-shots never cut each other.
class SdlAudioDevice final : public IAudioDevice {
public:
    // Opens SDL's audio on `driver` (nullptr: SDL's choice) and the mixer; nullptr with a reason on failure.
    static std::unique_ptr<SdlAudioDevice> Open(const char* driver, std::string& error);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    std::string_view Name() const override { return _name; }
    bool IsSilent() const override { return _silent; }
    bool Decode(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error) override;
    VoiceId Play(const DecodedAudio& clip, bool loop, float volume) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPaused(VoiceId voice, bool paused) override;

    int ChannelCount() const { return static_cast<int>(_channels.size()); }

private:
    SdlAudioDevice() = default;
    int ChannelOf(VoiceId voice) const;

    struct Channel {
        VoiceId voice = kNoVoice;
        std::shared_ptr<void> chunk;  // kept alive while the channel may still read it
    };
    std::vector<Channel> _channels;
    std::string _name;
    VoiceId _next = 1;
    int _frequency = 0;
    int _deviceChannels = 0;
    int _bytesPerFrame = 0;
    bool _silent = false;
    enum class AudioOwnership { None, Subsystem, Driver };
    AudioOwnership _owns = AudioOwnership::None;
};

}  // namespace Engine
