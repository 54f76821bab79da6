/*
 * Turns sound ids into clips through the catalog and plays them on sources it does not own. Play
 * calls first ask the virtual switches, so a derived class decides whether they go ahead.
 * Cross-fades alternate between the two music sources. Volume changes and delayed starts are
 * tweens whose handles are kept, so that a newer request or destruction can cancel them. Without a
 * tween manager, delays and fades become immediate changes.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/scene/Object.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenManager.h"
#include "services/audio/IAudioCatalog.h"
#include "services/audio/IAudioManager.h"

namespace MetaEngine::Audio {

// Plays clips by id on three sources: two music sources (so one tune can
// cross-fade into another) and one effects source whose one-shots overlap.
// Fades and the music dip run on the given tween manager (frame-driven).
// Until a catalog and the sources are set, nothing plays. An id that the
// catalog does not list is logged and plays nothing. Main thread only.
template <class T>
class BaseAudioManager : public IAudioManager<T> {
public:
    explicit BaseAudioManager(Platform::TweenManager* tweens = nullptr) : _tweens(tweens) {}
    // The delayed-music callback captures `this` but is held by the tween manager, so it has to be
    // cancelled here.
    ~BaseAudioManager() override { KillTweens(); }

    // The two switches; a game's manager keeps them in its own settings.
    bool MusicOn() const override { return _baseMusicOn; }
    void SetMusicOn(bool value) override { _baseMusicOn = value; }
    bool SoundsOn() const override { return _baseSoundsOn; }
    void SetSoundsOn(bool value) override { _baseSoundsOn = value; }

    // Plays on source 1 and leaves its volume alone. Clip and source are checked before anything
    // changes, so a failed call keeps the current tune and CurrentMusic.
    void PlayMusic(T audioId, bool hasLoop) override {
        if (!this->MusicOn()) return;
        auto clip = MusicClip(audioId);
        Engine::AudioSource* source = _musicSource1.Get();
        if (!clip || !source) return;
        source->SetClip(clip);
        source->SetLoop(hasLoop);
        source->Play();
        _currentMusic = audioId;
    }

    void PlayMusicWithDelay(T audioId, bool hasLoop, float delay) override {
        if (!this->MusicOn()) return;
        if (!_tweens) return PlayMusic(audioId, hasLoop);
        // One request waits at a time: tune A due in 5 seconds, followed a second later by B due
        // in 3, plays only B.
        if (_delayedMusic) _delayedMusic->Kill();
        // PlayMusic checks the switch again when the time is up, so music turned off meanwhile
        // stays off.
        _delayedMusic = _tweens->DelayedCall(delay, [this, audioId, hasLoop] {
            _delayedMusic.reset();
            PlayMusic(audioId, hasLoop);
        });
    }

    void PlayMusicWithFade(T audioId, bool hasLoop, float fadeDuration, std::function<void()> callback) override {
        if (!this->MusicOn()) return;
        auto clip = MusicClip(audioId);
        if (!clip) return;
        // The first fade goes from source 1 to source 2 and the next one back; flipping _faded
        // below makes them alternate.
        if (!_faded) {
            Fade(_musicSource1.Get(), _musicSource2.Get(), clip, hasLoop, fadeDuration, std::move(callback));
        } else {
            Fade(_musicSource2.Get(), _musicSource1.Get(), clip, hasLoop, fadeDuration, std::move(callback));
        }
        _faded = !_faded;
        _currentMusic = audioId;
    }

    void PlaySound(T audioId) override {
        if (!this->SoundsOn()) return;
        Engine::AudioSource* source = _soundSource.Get();
        if (!source || !_catalog) return;
        const auto& sounds = _catalog->Sounds();
        auto it = sounds.find(audioId);
        if (it == sounds.end() || !it->second) {
            Engine::Log::Error("[AudioManager] the catalog lists no sound " + std::to_string(static_cast<int>(audioId)));
            return;
        }
        source->PlayOneShot(it->second);
        _lastSound = audioId;
    }

    void StopMusic() override {
        // A request still waiting would otherwise start music after the stop.
        if (_delayedMusic) {
            _delayedMusic->Kill();
            _delayedMusic.reset();
        }
        if (auto* s = _musicSource1.Get()) s->Stop();
        if (auto* s = _musicSource2.Get()) s->Stop();
        _currentMusic.reset();
    }
    void StopSound() override {
        if (auto* s = _soundSource.Get()) s->Stop();
    }
    void StopAll() override {
        StopMusic();
        StopSound();
    }

    // The mute flag of all three sources.
    void Mute(bool muteState) {
        _muted = muteState;
        // Sources that are unset or gone are skipped. Volumes are not touched, so fades go on
        // under the mute.
        for (Engine::AudioSource* s : {_musicSource1.Get(), _musicSource2.Get(), _soundSource.Get()})
            if (s) s->SetMute(muteState);
    }

    // Music source 1: volume to 0 over fadeTime, silent for muteTime, back to 1 over fadeTime.
    void MuteMusicForAaWhile(float muteTime, float fadeTime) {
        Engine::AudioSource* source = _musicSource1.Get();
        if (!source || !_tweens) return;
        // Two dips would fight over the same volume.
        if (_dip) _dip->Kill();
        // With muteTime 2 and fadeTime 0.5 the dip lasts 0.5 + 2 + 0.5 = 3 seconds. The second
        // volume tween reads its start value when its turn comes, so it climbs from 0 and not from
        // the volume at this call.
        _dip = _tweens->CreateSequence()
                   ->Append(VolumeTween(_musicSource1, 0.0f, fadeTime))
                   ->AppendInterval(muteTime)
                   ->Append(VolumeTween(_musicSource1, 1.0f, fadeTime));
    }

    void SetSources(Engine::AudioSource* music1, Engine::AudioSource* music2, Engine::AudioSource* sound) {
        _musicSource1 = music1;
        _musicSource2 = music2;
        _soundSource = sound;
    }
    void SetTweenManager(Platform::TweenManager* tweens) { _tweens = tweens; }
    void SetAudioCatalog(std::shared_ptr<IAudioCatalog<T>> catalog) { _catalog = std::move(catalog); }
    const std::shared_ptr<IAudioCatalog<T>>& AudioCatalog() const { return _catalog; }
    Engine::AudioSource* MusicSource_1() const { return _musicSource1.Get(); }
    Engine::AudioSource* MusicSource_2() const { return _musicSource2.Get(); }
    Engine::AudioSource* SoundSource() const { return _soundSource.Get(); }

    // What the player hears now: the tune last started (none once stopped) and the last effect played.
    std::optional<T> CurrentMusic() const { return _currentMusic; }
    std::optional<T> LastSound() const { return _lastSound; }
    bool IsMuted() const { return _muted; }
    // The source the next cross-fade fades into is source 1 when set.
    bool Faded() const { return _faded; }

protected:
    // Nothing is completed: fade callbacks do not run. The handles are emptied, so a second call
    // finds nothing to kill.
    void KillTweens() {
        for (Platform::TweenPtr* t : {&_fadeOut, &_fadeIn, &_dip, &_delayedMusic})
            if (*t) {
                (*t)->Kill();
                t->reset();
            }
    }

private:
    // Gives null without a catalog, silently, and for an id with no clip, logged.
    std::shared_ptr<Engine::AudioClip> MusicClip(T audioId) {
        if (!_catalog) return nullptr;
        const auto& music = _catalog->Music();
        auto it = music.find(audioId);
        if (it == music.end() || !it->second) {
            Engine::Log::Error("[AudioManager] the catalog lists no music " + std::to_string(static_cast<int>(audioId)));
            return nullptr;
        }
        return it->second;
    }

    // Needs _tweens, which the callers check first. The source is held weakly because it can go
    // away before the tween ends: reading then gives 0 and writing does nothing.
    Platform::TweenPtr VolumeTween(Engine::WeakRef<Engine::AudioSource> source, float to, float duration) {
        return _tweens->To<float>(
            [source] { return source.Get() ? source.Get()->Volume() : 0.0f; },
            [source](const float& v) {
                if (auto* s = source.Get()) s->SetVolume(v);
            },
            to, duration);
    }

    void Fade(Engine::AudioSource* from, Engine::AudioSource* to, std::shared_ptr<Engine::AudioClip> clip, bool loop,
              float duration, std::function<void()> callback) {
        if (!from || !to) return;
        // When fades overlap, the old fade-out would end by stopping the very source the new fade
        // is starting. Killed without completing, it does not run its callback either.
        if (_fadeOut) _fadeOut->Kill();
        if (_fadeIn) _fadeIn->Kill();
        Engine::WeakRef<Engine::AudioSource> fromRef(from);
        to->SetClip(std::move(clip));
        to->SetLoop(loop);
        // Silent before Play, so that the new tune does not start at the source's old volume.
        to->SetVolume(0.0f);
        to->Play();
        // Jumps straight to the state that a finished fade leaves, callback included.
        if (!_tweens) {
            from->SetVolume(0.0f);
            from->Stop();
            from->SetClip(nullptr);
            to->SetVolume(1.0f);
            if (callback) callback();
            return;
        }
        _fadeOut = VolumeTween(fromRef, 0.0f, duration);
        // The old source is stopped and loses its clip before the callback runs.
        _fadeOut->OnComplete([fromRef, callback = std::move(callback)] {
            if (auto* s = fromRef.Get()) {
                s->Stop();
                s->SetClip(nullptr);
            }
            if (callback) callback();
        });
        // Both tweens keep the default out-quad ease. If the old source starts at 1, half the
        // duration gives 1 - 0.5 * 0.5 = 0.75 here and 0.25 there, so the two volumes add up to 1.
        _fadeIn = VolumeTween(Engine::WeakRef<Engine::AudioSource>(to), 1.0f, duration);
    }

    Platform::TweenManager* _tweens;
    Engine::WeakRef<Engine::AudioSource> _musicSource1;
    Engine::WeakRef<Engine::AudioSource> _musicSource2;
    Engine::WeakRef<Engine::AudioSource> _soundSource;
    std::shared_ptr<IAudioCatalog<T>> _catalog;
    Platform::TweenPtr _fadeOut, _fadeIn, _dip, _delayedMusic;
    std::optional<T> _currentMusic;
    std::optional<T> _lastSound;
    bool _faded = false;
    bool _muted = false;
    // These two matter only while a derived class does not override the switch methods.
    bool _baseMusicOn = true;
    bool _baseSoundsOn = true;
};

}  // namespace MetaEngine::Audio
