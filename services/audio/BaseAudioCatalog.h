#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "services/audio/AudioData.h"
#include "services/audio/IAudioCatalog.h"

namespace MetaEngine::Audio {

// A data asset listing music and effects. Each lookup is built from its list
// on first use, while it is still empty, in list order; an id listed twice
// makes that build fail (std::invalid_argument). Main thread only.
template <class T>
class BaseAudioCatalog : public IAudioCatalog<T> {
public:
    std::vector<AudioData<T>> MusicList;
    std::vector<AudioData<T>> SoundsList;

    const AudioClipMap<T>& Music() override {
        if (_music.empty()) _music = Build(MusicList, "music");
        return _music;
    }
    void SetMusic(AudioClipMap<T> music) override { _music = std::move(music); }
    const AudioClipMap<T>& Sounds() override {
        if (_sounds.empty()) _sounds = Build(SoundsList, "sound");
        return _sounds;
    }
    void SetSounds(AudioClipMap<T> sounds) override { _sounds = std::move(sounds); }

private:
    static AudioClipMap<T> Build(const std::vector<AudioData<T>>& list, const char* kind) {
        AudioClipMap<T> map;
        for (const auto& entry : list) {
            if (!map.emplace(entry.Id, entry.Clip).second) {
                throw std::invalid_argument(std::string("[AudioCatalog] the ") + kind + " id " +
                                            std::to_string(static_cast<long long>(entry.Id)) + " is listed twice");
            }
        }
        return map;
    }

    AudioClipMap<T> _music;
    AudioClipMap<T> _sounds;
};

}  // namespace MetaEngine::Audio
