#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "platform/di/Container.h"
#include "storage/records/SettingsData.h"
#include "ui/framework/IWindowManager.h"
#include "ui/framework/ModuleController.h"
#include "ui/framework/StateReporters.h"
#include "ui/framework/WindowId.h"
#include "ui/screens/settings/SettingsWindowModel.h"
#include "ui/screens/settings/SettingsWindowView.h"

namespace MetaEngine::StorageData {
class StorageDataManager;
}
namespace MetaEngine::DataHolder {
class DataHolderManager;
}
namespace MetaEngine::Audio {
template <class T>
class IAudioManager;
}

namespace Game {

enum class AudioId;
class IAdsManager;
class RateUs;
class SupportManager;

// The settings window. Opening plays OpenPopup, reads the "settings" record
// (the very object the audio manager keeps and stores) and fills the model:
// logged in when the stored "auth_type" (Guest by default) is not Guest,
// the switches from the record, the account id from the PlayerProfile.
//
// Music and sounds flip the audio manager's switches (it starts or stops the
// main music and stores "settings"); vibration flips the record's
// VibrationOn and stores it (nothing else on a desktop reads it). Daily
// opens the daily reward window, like us the rate-us prompt, support the
// support mail with the account id. Sign out hides the banner, deletes
// "auth_type" and restarts the game from its first scene; the Facebook and
// Apple logins first delete their stored token. Every handler but
// vibration plays ButtonClick. Reports "settingsWindow" while shown.
// Main thread only; every service is optional.
class SettingsWindowController final
    : public MetaEngine::WindowModuleController<SettingsWindowView, WindowId>,
      public MetaEngine::IStateReporter {
public:
    // Build index of the start scene (the consent gate), which the restart loads.
    static constexpr int kStartScene = 0;

    SettingsWindowController() : WindowModuleController(WindowId::SettingsWindow) {}

    void Inject(Platform::Container& container);
    void Subscribe(MetaEngine::ModuleComponent* value) override;
    void UnSubscribe() override;
    void ShowStart() override;
    void HideStart() override;

    void CloseClick();
    void DailyClick();
    void LikeUsClick();
    void MusicClick();
    void SoundsClick();
    void VibrationClick();
    void SupportClick();
    void SignOutClick();
    void AppleLoginClick();
    void FacebookLoginClick();

    const std::shared_ptr<SettingsWindowModel>& GetModel() const { return _model; }
    void ReportState(nlohmann::json& state) const override;

private:
    void PlayClick();
    void Restart();

    std::shared_ptr<MetaEngine::IWindowManager<WindowId>> _windowManager;
    std::shared_ptr<MetaEngine::StorageData::StorageDataManager> _storageDataManager;
    std::shared_ptr<MetaEngine::DataHolder::DataHolderManager> _dataHolderManager;
    std::shared_ptr<SupportManager> _supportManager;
    std::shared_ptr<MetaEngine::Audio::IAudioManager<AudioId>> _audioManager;
    std::shared_ptr<IAdsManager> _adsManager;
    std::shared_ptr<RateUs> _rateUs;
    std::shared_ptr<MetaEngine::StateReporters> _reporters;
    std::shared_ptr<SettingsData> _settingsData;
    std::shared_ptr<SettingsWindowModel> _model;
};

}  // namespace Game
