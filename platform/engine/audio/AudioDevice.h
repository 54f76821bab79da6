#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/audio/IAudioDevice.h"

namespace Engine {

// The device every clip and source uses. The first use opens SDL_mixer on the
// system's audio device; when there is none, on SDL's dummy driver; when even
// that fails, a silent device that only keeps time. Main thread only.
class AudioDevice {
public:
    static IAudioDevice& Get();
    // Replaces the device (tests); clips decoded by the old one no longer play.
    static void Use(std::unique_ptr<IAudioDevice> device);
    // Closes the device; the next Get opens a new one.
    static void Shutdown();
    // Changes with every new device, so clips can tell whether their data is still valid.
    static std::uint64_t Generation();
};

}  // namespace Engine
