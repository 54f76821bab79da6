#pragma once

#include <memory>

#include "platform/engine/audio/AudioClip.h"

namespace MetaEngine::Audio {

// One catalog entry: a sound id and its clip.
template <class T>
struct AudioData {
    T Id{};
    std::shared_ptr<Engine::AudioClip> Clip;
};

}  // namespace MetaEngine::Audio
