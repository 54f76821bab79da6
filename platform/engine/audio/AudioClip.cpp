/*
 * Turns sound files, byte blocks and raw samples into clips decoded by the current audio device.
 * The paths meet in LoadFromMemory: Load passes it a file's bytes, and Create passes it samples
 * wrapped as a WAV image. The clip records the device generation at decode time, so a source can
 * tell later whether the data still belongs to the device in use. Failures are logged and give
 * nullptr.
 */
#include "platform/engine/audio/AudioClip.h"

#include <fstream>
#include <iterator>

#include "platform/engine/audio/AudioDevice.h"
#include "platform/engine/core/Log.h"

namespace Engine {
namespace {

// Shifting writes the low byte first, as WAV needs, whatever the machine's byte order: 44100
// (0xAC44) becomes 44 AC 00 00.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Cannot load audio clip \"" + path + "\": the file cannot be opened");
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LoadFromMemory(path, bytes);
}

std::shared_ptr<AudioClip> AudioClip::LoadFromMemory(std::string name, std::span<const std::uint8_t> bytes) {
    auto clip = std::make_shared<AudioClip>();
    std::string error;
    // Get may open a device and raise the generation, so it must run before the generation is
    // stored below. Otherwise a first clip would carry an outdated number.
    IAudioDevice& device = AudioDevice::Get();
    if (bytes.empty() || !device.Decode(bytes, clip->_decoded, error)) {
        Log::Error("Cannot load audio clip \"" + name + "\": " + (bytes.empty() ? "no data" : error));
        return nullptr;
    }
    clip->_name = std::move(name);
    clip->_deviceGeneration = AudioDevice::Generation();
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::span<const std::int16_t> samples, int channels,
                                             int frequency) {
    if (channels < 1 || channels > 2 || frequency <= 0) {
        Log::Error("Cannot create audio clip \"" + name + "\": 1 or 2 channels and a positive frequency are needed");
        return nullptr;
    }
    auto wav = EncodeWav(samples, channels, frequency);
    return LoadFromMemory(std::move(name), wav);
}

std::vector<std::uint8_t> AudioClip::EncodeWav(std::span<const std::int16_t> samples, int channels, int frequency) {
    auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The size counts the bytes after this field: 36 of the 44 header bytes plus the data. 100
    // mono samples give 200 + 36 = 236.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, static_cast<std::uint16_t>(channels));
    PutU32(out, static_cast<std::uint32_t>(frequency));
    // Bytes per second: 44100 Hz stereo gives 44100 * 2 * 2 = 176400.
    PutU32(out, static_cast<std::uint32_t>(frequency * channels * 2));
    PutU16(out, static_cast<std::uint16_t>(channels * 2));
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (std::int16_t s : samples) PutU16(out, static_cast<std::uint16_t>(s));
    return out;
}

float AudioClip::length() const {
    return _decoded.frequency > 0 ? static_cast<float>(_decoded.samples) / static_cast<float>(_decoded.frequency)
                                  : 0.0f;
}

bool AudioClip::IsValidForCurrentDevice() const {
    return _deviceGeneration == AudioDevice::Generation();
}

}  // namespace Engine
