#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "platform/backend/DailyRewards.h"
#include "platform/di/Container.h"
#include "ui/framework/IWindowManager.h"
#include "ui/framework/ModuleController.h"
#include "ui/framework/StateReporters.h"
#include "ui/framework/WindowId.h"
#include "ui/screens/daily_reward/DailyRewardWindowModel.h"
#include "ui/screens/daily_reward/DailyRewardWindowView.h"

namespace Platform {
class IWallClock;
}
namespace MetaEngine::DataHolder {
class DataHolderManager;
}
namespace MetaEngine::Audio {
template <class T>
class IAudioManager;
}
namespace Game::Managers {
class ServerRequestManager;
}

namespace Game {

enum class AudioId;
class IAdsManager;
class NotificationsManager;
struct PlayerProfile;

// The daily reward window. Opening plays OpenPopup and fills the model from
// the profile: day i (1 to 7) is taken when i < DaysInRow, or when it is
// DaysInRow and today's reward was claimed; each day shows what the
// backend's table (DailyRewardSettings) grants on it.
//
// Claim calls ClaimDailyRewardHandler {ForAds: false} and closes at once;
// the ad button shows a rewarded ad and, once it is earned, does the same
// with {ForAds: true} (a failed or skipped ad leaves the window open). When
// the server answers, user data and inventory are requested again (their
// commands refresh the profile) and, for a granted claim, the reminder
// "Wow!" / "Check your Daily Reward!" is scheduled one day ahead. The answer
// is handled through the services alone, so it is safe after the window is
// gone. Reports "daily" (days, canClaim, rewards) while shown. Main thread
// only; every service is optional.
class DailyRewardWindowController final
    : public MetaEngine::WindowModuleController<DailyRewardWindowView, WindowId>,
      public MetaEngine::IStateReporter {
public:
    static constexpr const char* kReminderTitle = "Wow!";
    static constexpr const char* kReminderBody = "Check your Daily Reward!";
    static constexpr int kReminderDays = 1;

    DailyRewardWindowController() : WindowModuleController(WindowId::DailyRewardWindow) {}

    void Inject(Platform::Container& container);
    void Subscribe(MetaEngine::ModuleComponent* value) override;
    void UnSubscribe() override;
    void ShowStart() override;
    void HideStart() override;

    void SetModel(DailyRewardWindowModel& model) const;
    void OnClose();
    void OnClaim();
    void OnAdsClick();
    void SetupNotification();

    // The model of a profile (none: nothing waits, no day taken) and a table.
    static void FillModel(DailyRewardWindowModel& model, const PlayerProfile* profile,
                          const Platform::Backend::DailyRewardTable& table);

    const std::shared_ptr<DailyRewardWindowModel>& GetModel() const { return _model; }
    void ReportState(nlohmann::json& state) const override;

private:
    void PlayClick();
    void Claim(bool forAds);
    static void ClaimDailyReward(std::weak_ptr<Managers::ServerRequestManager> requests,
                                 std::weak_ptr<NotificationsManager> notifications,
                                 std::weak_ptr<Platform::IWallClock> clock, bool forAds);

    std::shared_ptr<MetaEngine::IWindowManager<WindowId>> _windowManager;
    std::shared_ptr<MetaEngine::DataHolder::DataHolderManager> _dataHolderManager;
    std::shared_ptr<Managers::ServerRequestManager> _serverRequestManager;
    std::shared_ptr<IAdsManager> _adsManager;
    std::shared_ptr<MetaEngine::Audio::IAudioManager<AudioId>> _audioManager;
    std::shared_ptr<NotificationsManager> _notificationsManager;
    std::shared_ptr<Platform::IWallClock> _wallClock;
    std::shared_ptr<MetaEngine::StateReporters> _reporters;
    std::shared_ptr<DailyRewardWindowModel> _model;
    std::shared_ptr<bool> _alive;
};

}  // namespace Game
