#pragma once

#include <map>
#include <memory>

#include "platform/engine/audio/AudioClip.h"

namespace MetaEngine::Audio {

template <class T>
using AudioClipMap = std::map<T, std::shared_ptr<Engine::AudioClip>>;

// The clips of a game by sound id: music and effects.
template <class T>
class IAudioCatalog {
public:
    virtual ~IAudioCatalog() = default;
    virtual const AudioClipMap<T>& Music() = 0;
    virtual void SetMusic(AudioClipMap<T> music) = 0;
    virtual const AudioClipMap<T>& Sounds() = 0;
    virtual void SetSounds(AudioClipMap<T> sounds) = 0;
};

}  // namespace MetaEngine::Audio
