#pragma once

#include <memory>
#include <vector>

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/scene/Component.h"

namespace Engine {

// Plays clips on its game object: one main clip (Play, Stop, loop) and any
// number of overlapping one-shots. Volume and mute apply to everything the
// source plays, also to sounds already running. Disabling or destroying the
// source stops it.
class AudioSource final : public Behaviour {
public:
    AudioSource();
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& Clip() const { return _clip; }
    // Changing the clip stops the one that plays.
    void SetClip(std::shared_ptr<AudioClip> clip);
    bool IsLooping() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    float Volume() const { return _volume; }
    void SetVolume(float volume);  // clamped to 0..1
    bool IsMuted() const { return _mute; }
    void SetMute(bool mute);
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool value) { _playOnAwake = value; }

    // Starts the clip from its beginning (restarting it when it plays).
    void Play();
    void Stop();  // the main clip and every one-shot
    void Pause();
    void UnPause();
    // Plays `clip` once, over whatever plays already; volumeScale multiplies the source's volume.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);

    // The main clip is playing (paused counts as not playing).
    bool IsPlaying() const;
    int PlayingOneShotCount() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct OneShot {
        IAudioDevice::VoiceId voice = IAudioDevice::kNoVoice;
        float scale = 1.0f;
        std::shared_ptr<AudioClip> clip;
        std::uint64_t generation = 0;
    };
    float Effective(float scale) const { return _mute ? 0.0f : _volume * scale; }
    void ApplyVolume();
    void Prune() const;
    bool Usable(const std::shared_ptr<AudioClip>& clip) const;

    std::shared_ptr<AudioClip> _clip;
    IAudioDevice::VoiceId _voice = IAudioDevice::kNoVoice;
    std::uint64_t _voiceGeneration = 0;
    mutable std::vector<OneShot> _oneShots;
    float _volume = 1.0f;
    bool _loop = false;
    bool _mute = false;
    bool _paused = false;
    bool _playOnAwake = false;
};

}  // namespace Engine
