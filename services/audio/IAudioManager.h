#pragma once

#include <functional>

namespace MetaEngine::Audio {

// Music and effects by sound id, behind the player's two switches.
// Main thread only.
template <class T>
class IAudioManager {
public:
    virtual ~IAudioManager() = default;
    virtual bool MusicOn() const = 0;
    virtual void SetMusicOn(bool value) = 0;
    virtual bool SoundsOn() const = 0;
    virtual void SetSoundsOn(bool value) = 0;
    virtual void PlayMusic(T audioId, bool hasLoop) = 0;
    virtual void PlayMusicWithDelay(T audioId, bool hasLoop, float delay) = 0;
    virtual void PlayMusicWithFade(T audioId, bool hasLoop, float fadeDuration, std::function<void()> callback) = 0;
    virtual void PlaySound(T audioId) = 0;
    virtual void StopMusic() = 0;
    virtual void StopSound() = 0;
    virtual void StopAll() = 0;
};

}  // namespace MetaEngine::Audio
