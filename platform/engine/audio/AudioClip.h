#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/audio/IAudioDevice.h"

namespace Engine {

// A sound, decoded once for the current audio device. Shared by the sources
// that play it; the decoded data lives while any source still plays it.
class AudioClip {
public:
    // WAV or OGG from a file; nullptr (and an error in the log) when it cannot be read.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    static std::shared_ptr<AudioClip> LoadFromMemory(std::string name, std::span<const std::uint8_t> bytes);
    // A clip from 16-bit PCM samples (interleaved when stereo), for sounds made by code.
    static std::shared_ptr<AudioClip> Create(std::string name, std::span<const std::int16_t> samples, int channels,
                                             int frequency);
    // The bytes of a 16-bit PCM WAV file holding these samples.
    static std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> samples, int channels, int frequency);

    const std::string& name() const { return _name; }
    float length() const;  // seconds
    int samples() const { return _decoded.samples; }
    int channels() const { return _decoded.channels; }
    int frequency() const { return _decoded.frequency; }

    // The decoded data, valid only for the device that decoded it.
    const DecodedAudio& Decoded() const { return _decoded; }
    bool IsValidForCurrentDevice() const;

private:
    std::string _name;
    DecodedAudio _decoded;
    std::uint64_t _deviceGeneration = 0;
};

}  // namespace Engine
