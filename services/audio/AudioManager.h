#pragma once

#include <memory>

#include "platform/di/Container.h"
#include "platform/engine/core/Disposable.h"
#include "services/audio/AudioCatalog.h"
#include "services/audio/AudioId.h"
#include "services/audio/BaseAudioManager.h"
#include "storage/records/SettingsData.h"
#include "ui/framework/StateReporters.h"

namespace Game {
class IContentRoot;
}
namespace MetaEngine::StorageData {
class StorageDataManager;
}
namespace MetaEngine::ResourceLoad {
class ResourceLoadManager;
}

namespace Game::Managers {

// The game's audio: loads the "AudioCatalog" asset, takes the three sources
// from the content root's scene components, keeps the two switches in the
// "settings" record (created with both on at the first start) and mutes
// everything while the application is paused. Until the catalog has loaded
// both switches read false and nothing plays; a missing catalog keeps it
// silent for the run. Reports "audio" to the drive mode. Main thread only.
class AudioManager final : public MetaEngine::Audio::BaseAudioManager<AudioId>,
                           public Platform::IInitializable,
                           public Engine::IDisposable,
                           public MetaEngine::IStateReporter {
public:
    AudioManager() = default;
    // Without a container (tests): the services given directly.
    AudioManager(std::shared_ptr<IContentRoot> contentRoot,
                 std::shared_ptr<MetaEngine::StorageData::StorageDataManager> storage,
                 std::shared_ptr<MetaEngine::ResourceLoad::ResourceLoadManager> loader, Platform::TweenManager* tweens);

    void Inject(Platform::Container& container);
    void Initialize() override;
    void Dispose() override;

    bool MusicOn() const override { return _musicOn; }
    void SetMusicOn(bool value) override;
    bool SoundsOn() const override { return _soundsOn; }
    void SetSoundsOn(bool value) override;

    void ReportState(nlohmann::json& state) const override;

private:
    void OnCatalogLoaded(std::shared_ptr<Audio::AudioCatalog> catalog);
    void StoreSettings();

    std::shared_ptr<IContentRoot> _contentRoot;
    std::shared_ptr<MetaEngine::StorageData::StorageDataManager> _storageDataManager;
    std::shared_ptr<MetaEngine::ResourceLoad::ResourceLoadManager> _resourceLoadManager;
    std::shared_ptr<MetaEngine::StateReporters> _reporters;
    std::shared_ptr<SettingsData> _settingsData;
    Engine::DisposablePtr _pauseSubscription;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    bool _musicOn = false;
    bool _soundsOn = false;
};

}  // namespace Game::Managers
