/*
 * Holds the process's one audio device and opens it on the first Get. Opening, replacing and
 * closing each raise a generation counter that clips and voices compare with their own number. The
 * counter is not reset, so old numbers stay outdated.
 */
#include "platform/engine/audio/AudioDevice.h"

#include "platform/engine/audio/SilentAudioDevice.h"
#include "platform/engine/core/Log.h"
#include "platform/sdl/SdlAudioDevice.h"

namespace Engine {
namespace {

struct Holder {
    std::unique_ptr<IAudioDevice> device;
    std::uint64_t generation = 0;
};

Holder& State() {
    static Holder holder;
    return holder;
}

std::unique_ptr<IAudioDevice> OpenBest() {
    std::string error;
    if (auto device = SdlAudioDevice::Open(nullptr, error)) return device;
    Log::Warning("No audio device (" + error + "); sound stays silent");
    if (auto device = SdlAudioDevice::Open("dummy", error)) return device;
    Log::Warning("SDL_mixer cannot open even without a device (" + error + "); audio only keeps time");
    return std::make_unique<SilentAudioDevice>();
}

}  // namespace

IAudioDevice& AudioDevice::Get() {
    auto& s = State();
    if (!s.device) {
        s.device = OpenBest();
        ++s.generation;
    }
    return *s.device;
}

void AudioDevice::Use(std::unique_ptr<IAudioDevice> device) {
    auto& s = State();
    // The old device is destroyed before the new one takes its place.
    s.device.reset();
    s.device = std::move(device);
    ++s.generation;
}

void AudioDevice::Shutdown() {
    auto& s = State();
    s.device.reset();
    // Raised here too, so clips go stale before a new device opens.
    ++s.generation;
}

std::uint64_t AudioDevice::Generation() {
    return State().generation;
}

}  // namespace Engine
