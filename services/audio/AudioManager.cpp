/*
 * Connects the audio player to the game's services: asset loading, stored settings, the pause
 * event and state reports. The services come from the constructor or from Inject and must be in
 * place before Initialize, which requests the catalog and subscribes to pauses. When the catalog
 * arrives, it brings the sources and the stored switches into use. Dispose ends the pause
 * subscription and the reporting, and cancels tweens.
 */
#include "services/audio/AudioManager.h"

#include "platform/engine/core/Log.h"
#include "storage/StorageDataManager.h"
#include "storage/records/StorageKeys.h"
#include "ui/framework/IContentRoot.h"
#include "ui/framework/ResourceLoadManager.h"

namespace Game::Managers {

AudioManager::AudioManager(std::shared_ptr<IContentRoot> contentRoot,
                           std::shared_ptr<MetaEngine::StorageData::StorageDataManager> storage,
                           std::shared_ptr<MetaEngine::ResourceLoad::ResourceLoadManager> loader,
                           Platform::TweenManager* tweens)
    : BaseAudioManager(tweens),
      _contentRoot(std::move(contentRoot)),
      _storageDataManager(std::move(storage)),
      _resourceLoadManager(std::move(loader)) {}

void AudioManager::Inject(Platform::Container& container) {
    _contentRoot = container.Resolve<IContentRoot>();
    _storageDataManager = container.Resolve<MetaEngine::StorageData::StorageDataManager>();
    _resourceLoadManager = container.Resolve<MetaEngine::ResourceLoad::ResourceLoadManager>();
    _reporters = container.TryResolve<MetaEngine::StateReporters>();
    auto tweens = container.TryResolve<Platform::TweenManager>();
    // Only the raw pointer is kept, so the tween manager has to outlive its use here.
    SetTweenManager(tweens ? tweens.get() : &Platform::TweenManager::Shared());
}

void AudioManager::Initialize() {
    if (_reporters) _reporters->Add(this);
    if (_resourceLoadManager) {
        // The load may finish after this object is gone: _alive dies with it, the lock fails and
        // `this` is not touched.
        std::weak_ptr<bool> alive = _alive;
        _resourceLoadManager->LoadResources<Audio::AudioCatalog>(
            Audio::AudioCatalog::kAssetName, [this, alive](std::shared_ptr<Audio::AudioCatalog> catalog) {
                if (alive.lock()) OnCatalogLoaded(std::move(catalog));
            });
    }
    if (_contentRoot) {
        _pauseSubscription = _contentRoot->EventOnApplicationPause().Subscribe([this](bool paused) { Mute(paused); });
    }
}

void AudioManager::OnCatalogLoaded(std::shared_ptr<Audio::AudioCatalog> catalog) {
    if (!catalog) return;
    SetAudioCatalog(catalog);
    if (_contentRoot) {
        const SceneComponents& scene = _contentRoot->GetSceneComponents();
        SetSources(scene.MusicSource_1, scene.MusicSource_2, scene.SoundSource);
    }
    if (_storageDataManager && _storageDataManager->Has(StorageKeys::kSettings)) {
        _settingsData = _storageDataManager->Get<std::shared_ptr<SettingsData>>(StorageKeys::kSettings, nullptr);
    }
    if (!_settingsData) {
        _settingsData = std::make_shared<SettingsData>();
        _settingsData->MusicOn = true;
        _settingsData->SoundsOn = true;
        _settingsData->VibrationOn = false;
        StoreSettings();
        if (_storageDataManager) {
            // Goes on with the object the storage hands out for the key; the local record stays if
            // there is none.
            if (auto stored = _storageDataManager->Get<std::shared_ptr<SettingsData>>(StorageKeys::kSettings, nullptr))
                _settingsData = stored;
        }
    }
    // Copied last, after catalog and sources are handed over. No music starts here; that takes a
    // play call.
    _musicOn = _settingsData->MusicOn;
    _soundsOn = _settingsData->SoundsOn;
}

void AudioManager::SetMusicOn(bool value) {
    // Has to come before PlayMusic, which checks this switch and would return at once.
    _musicOn = value;
    if (value) {
        PlayMusic(AudioId::MainMusic, true);
    } else {
        StopMusic();
    }
    // There is no record until the catalog has loaded: a switch set earlier is not stored, and
    // loading overwrites it.
    if (!_settingsData) return;
    _settingsData->MusicOn = value;
    StoreSettings();
}

// Gates later PlaySound calls; effects already playing run on.
void AudioManager::SetSoundsOn(bool value) {
    _soundsOn = value;
    if (!_settingsData) return;
    _settingsData->SoundsOn = value;
    StoreSettings();
}

void AudioManager::StoreSettings() {
    if (_storageDataManager && _settingsData) _storageDataManager->Set(StorageKeys::kSettings, _settingsData);
}

void AudioManager::Dispose() {
    if (_pauseSubscription) {
        // The pause handler captures `this`, so it must not outlive the object.
        _pauseSubscription->Dispose();
        _pauseSubscription.reset();
    }
    if (_reporters) _reporters->Remove(this);
    KillTweens();
}

// An id that is not set becomes JSON null: after SetMusicOn(false), "music" is null and "musicOn"
// is false.
void AudioManager::ReportState(nlohmann::json& state) const {
    auto name = [](std::optional<AudioId> id) {
        return id ? nlohmann::json(std::string(ToString(*id))) : nlohmann::json(nullptr);
    };
    state["audio"] = {{"music", name(CurrentMusic())},
                      {"musicOn", _musicOn},
                      {"soundsOn", _soundsOn},
                      {"muted", IsMuted()},
                      {"lastSound", name(LastSound())}};
}

}  // namespace Game::Managers
