/*
 * Plays one main voice and a list of one-shot voices through the shared audio device. A voice id
 * is stored with the generation it was started under, and it is passed to the device only while
 * that generation is current, since a later device could use the same id for another sound. Volume
 * and mute are combined in one place and sent again to running voices when they change. Finished
 * one-shots are dropped when the list is next used, not by a frame update.
 */
#include "platform/engine/audio/AudioSource.h"

#include <algorithm>

#include "platform/engine/audio/AudioDevice.h"
#include "platform/engine/core/Log.h"

namespace Engine {
namespace {

// Voices belong to the device that started them; after a device change they are gone.
bool Current(std::uint64_t generation) {
    return generation == AudioDevice::Generation();
}

}  // namespace

AudioSource::AudioSource() {
    SetReceivesFrameCalls(false);
}

// Settings are copied and the clip is shared, but voices are left out: with a copied id, stopping
// one source would silence the other.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      _clip(other._clip),
      _volume(other._volume),
      _loop(other._loop),
      _mute(other._mute),
      _playOnAwake(other._playOnAwake) {
    SetReceivesFrameCalls(false);
}

AudioSource::~AudioSource() {
    Stop();
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again leaves its voice running.
    if (clip == _clip) return;
    if (_voice != IAudioDevice::kNoVoice && Current(_voiceGeneration)) AudioDevice::Get().Stop(_voice);
    _voice = IAudioDevice::kNoVoice;
    _paused = false;
    _clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioSource::SetMute(bool mute) {
    if (_mute == mute) return;
    _mute = mute;
    ApplyVolume();
}

bool AudioSource::Usable(const std::shared_ptr<AudioClip>& clip) const {
    if (!clip) return false;
    if (!clip->IsValidForCurrentDevice()) {
        Log::Warning("Audio clip \"" + clip->name() + "\" was loaded for another audio device and is not played");
        return false;
    }
    return true;
}

void AudioSource::Play() {
    // Get comes first because it may open a new device, and the generation checks below must see
    // the new number.
    auto& device = AudioDevice::Get();
    if (_voice != IAudioDevice::kNoVoice && Current(_voiceGeneration)) device.Stop(_voice);
    _voice = IAudioDevice::kNoVoice;
    _paused = false;
    if (!Usable(_clip)) return;
    _voice = device.Play(_clip->Decoded(), _loop, Effective(1.0f));
    _voiceGeneration = AudioDevice::Generation();
}

void AudioSource::Stop() {
    bool current = Current(_voiceGeneration);
    if (_voice != IAudioDevice::kNoVoice && current) AudioDevice::Get().Stop(_voice);
    _voice = IAudioDevice::kNoVoice;
    _paused = false;
    for (auto& shot : _oneShots)
        if (Current(shot.generation)) AudioDevice::Get().Stop(shot.voice);
    _oneShots.clear();
}

void AudioSource::Pause() {
    // A paused voice keeps its id, so UnPause can resume it where it stopped.
    if (_voice == IAudioDevice::kNoVoice || _paused || !Current(_voiceGeneration)) return;
    AudioDevice::Get().SetPaused(_voice, true);
    _paused = true;
}

void AudioSource::UnPause() {
    if (!_paused) return;
    _paused = false;
    if (Current(_voiceGeneration)) AudioDevice::Get().SetPaused(_voice, false);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!Usable(clip)) return;
    Prune();
    float scale = std::max(volumeScale, 0.0f);
    auto voice = AudioDevice::Get().Play(clip->Decoded(), false, Effective(scale));
    // The scale is kept apart from the source's volume so later changes can be applied afresh:
    // scale 0.8 at volume 0.5 plays at 0.4, and at 0.8 once the volume is 1. Holding the clip
    // keeps its decoded data alive while the voice runs.
    if (voice != IAudioDevice::kNoVoice) _oneShots.push_back({voice, scale, clip, AudioDevice::Generation()});
}

bool AudioSource::IsPlaying() const {
    if (_voice == IAudioDevice::kNoVoice || _paused || !Current(_voiceGeneration)) return false;
    return AudioDevice::Get().IsPlaying(_voice);
}

int AudioSource::PlayingOneShotCount() const {
    Prune();
    return static_cast<int>(_oneShots.size());
}

void AudioSource::Prune() const {
    std::erase_if(_oneShots,
                  [](const OneShot& s) { return !Current(s.generation) || !AudioDevice::Get().IsPlaying(s.voice); });
}

void AudioSource::ApplyVolume() {
    if (_voice != IAudioDevice::kNoVoice && Current(_voiceGeneration))
        AudioDevice::Get().SetVolume(_voice, Effective(1.0f));
    // Pruning first leaves only voices of the current device, so the loop below needs no
    // generation check.
    Prune();
    for (auto& shot : _oneShots) AudioDevice::Get().SetVolume(shot.voice, Effective(shot.scale));
}

void AudioSource::OnEnable() {
    if (_playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace Engine
