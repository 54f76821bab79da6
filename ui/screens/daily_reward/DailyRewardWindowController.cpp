/*
 * Fills the daily reward window from the player profile and the reward table, and sends the claim
 * when the player takes the reward. Subscribe builds a model, fills it through SetModel and
 * FillModel, hands it to the view and listens to its three events. Both the plain claim and the ad
 * claim end in ClaimDailyReward, which works from weak service pointers alone, so its answer may
 * arrive after the controller is gone. The _alive token exists from Subscribe to UnSubscribe and
 * tells an ad callback whether it may still touch the controller.
 */
#include "ui/screens/daily_reward/DailyRewardWindowController.h"

#include "ads/IAdsManager.h"
#include "backend/managers/ServerRequestManager.h"
#include "backend/records/DailyRewardSettings.h"
#include "backend/records/PlayerProfile.h"
#include "platform/device/IWallClock.h"
#include "platform/device/LocalDateTime.h"
#include "platform/engine/core/Log.h"
#include "services/audio/AudioId.h"
#include "services/audio/IAudioManager.h"
#include "services/notifications/NotificationsManager.h"
#include "storage/DataHolderManager.h"

namespace Game {

namespace {

// Schedules the reminder one day ahead of the clock's local now.
void ScheduleReminder(NotificationsManager& notifications, const Platform::IWallClock* clock) {
    if (!notifications.IsInitialized()) return;  // the launch's AuthState initialises it
    // A null notification means there is nothing to schedule, and the claim itself is unaffected.
    auto notification = notifications.CreateNotification();
    if (!notification) return;
    notification->SetTitle(DailyRewardWindowController::kReminderTitle);
    notification->SetBody(DailyRewardWindowController::kReminderBody);
    // Counted from the moment this runs, not from midnight: a claim answered at 18:30 local time
    // sets the reminder for 18:30 the next day. The clock pointer may be null here and is passed
    // on as it is.
    notification->SetDeliveryTime(Platform::LocalNow(clock).AddDays(DailyRewardWindowController::kReminderDays));
    notifications.ScheduleNotification(notification);
}

}  // namespace

// Must run before Subscribe, which already uses the audio and data services. A service that is not
// bound leaves a null pointer, so each use below tests for it first.
void DailyRewardWindowController::Inject(Platform::Container& container) {
    _windowManager = container.TryResolve<MetaEngine::IWindowManager<WindowId>>();
    _dataHolderManager = container.TryResolve<MetaEngine::DataHolder::DataHolderManager>();
    _serverRequestManager = container.TryResolve<Managers::ServerRequestManager>();
    _adsManager = container.TryResolve<IAdsManager>();
    _audioManager = container.TryResolve<MetaEngine::Audio::IAudioManager<AudioId>>();
    _notificationsManager = container.TryResolve<NotificationsManager>();
    _wallClock = container.TryResolve<Platform::IWallClock>();
    _reporters = container.TryResolve<MetaEngine::StateReporters>();
}

void DailyRewardWindowController::Subscribe(MetaEngine::ModuleComponent* value) {
    WindowModuleController::Subscribe(value);
    // A fresh token for each opening: an ad callback left from an earlier opening holds the old,
    // expired one and cannot close the new window.
    _alive = std::make_shared<bool>(true);
    if (_audioManager) _audioManager->PlaySound(AudioId::OpenPopup);
    _model = std::make_shared<DailyRewardWindowModel>();
    // The model is filled before the view gets it, since the view draws from it as soon as it is
    // set. It is also filled when there is no view, so GetModel and ReportState still have data.
    SetModel(*_model);
    DailyRewardWindowView* view = Target();
    if (!view) return;
    view->SetModel(_model);
    // Draws the new model even when the same view is used for a second opening.
    view->Refresh();
    _disposables.Add(view->EventOnCloseClick.Subscribe([this] { OnClose(); }));
    _disposables.Add(view->EventOnClaimClick.Subscribe([this] { OnClaim(); }));
    _disposables.Add(view->EventOnAdsClick.Subscribe([this] { OnAdsClick(); }));
}

void DailyRewardWindowController::UnSubscribe() {
    // Repeats the removal done in HideStart, so the reporters keep no pointer to this controller
    // if it is torn down without being hidden first.
    if (_reporters) _reporters->Remove(this);
    WindowModuleController::UnSubscribe();
    // From here a pending ad callback finds its token expired and leaves the controller alone.
    _alive.reset();
    _model.reset();
}

void DailyRewardWindowController::ShowStart() {
    if (_reporters) _reporters->Add(this);
}

void DailyRewardWindowController::HideStart() {
    if (_reporters) _reporters->Remove(this);
}

// Rebuilds the item list from scratch, one item per day in day order, because the view matches
// cards to items by index. The profile and table are only read during the call and no reference to
// them is kept.
void DailyRewardWindowController::FillModel(DailyRewardWindowModel& model, const PlayerProfile* profile,
                                            const Platform::Backend::DailyRewardTable& table) {
    const bool have = profile && profile->HaveDailyReward;
    const int daysInRow = profile ? profile->DaysInRow : 0;
    model.NeedToClaim = have;
    model.ItemModels.clear();
    for (int i = 1; i <= DailyRewardWindowView::kDays; ++i) {
        // With DaysInRow 3 and a reward waiting, days 1 and 2 are claimed, day 3 is current and
        // days 4 to 7 are open. Once day 3 is claimed, days 1 to 3 are claimed and no day is
        // current. Without a profile daysInRow is 0, which no day matches, so all seven stay open.
        const bool claimed = i < daysInRow || (i == daysInRow && !have);
        auto item = std::make_shared<DailyRewardItemModel>(claimed);
        item->Day = i;
        const Platform::Backend::DailyReward reward = table.Reward(i, false);
        item->Bombs = reward.Bombs;
        item->Hints = reward.Hints;
        item->Current = have && i == daysInRow;
        model.ItemModels.push_back(std::move(item));
    }
}

void DailyRewardWindowController::SetModel(DailyRewardWindowModel& model) const {
    std::shared_ptr<PlayerProfile> profile = _dataHolderManager ? _dataHolderManager->GetData<PlayerProfile>() : nullptr;
    std::shared_ptr<DailyRewardSettings> settings =
        _dataHolderManager ? _dataHolderManager->GetData<DailyRewardSettings>() : nullptr;
    // Without stored settings the built-in default table supplies the amounts, so the cards can be
    // filled before any settings record exists.
    FillModel(model, profile.get(),
              settings ? settings->Table : Platform::Backend::DailyRewardTable::Default());
}

void DailyRewardWindowController::PlayClick() {
    if (_audioManager) _audioManager->PlaySound(AudioId::ButtonClick);
}

void DailyRewardWindowController::OnClose() {
    PlayClick();
    if (_windowManager) _windowManager->CloseWindowById(Id);
}

void DailyRewardWindowController::OnClaim() {
    PlayClick();
    // The request is sent before the window closes. Its answer handler holds no pointer to this
    // controller, so closing right away does not cancel the refresh or the reminder.
    Claim(false);
    OnClose();
}

void DailyRewardWindowController::OnAdsClick() {
    PlayClick();
    if (!_adsManager) return;
    // The callback may run after this controller is gone, so it takes its own weak copies of the
    // token and the services instead of reading members then.
    std::weak_ptr<bool> alive = _alive;
    std::weak_ptr<Managers::ServerRequestManager> requests = _serverRequestManager;
    std::weak_ptr<NotificationsManager> notifications = _notificationsManager;
    std::weak_ptr<Platform::IWallClock> clock = _wallClock;
    _adsManager->ShowRewardedAd([this, alive, requests, notifications, clock] {
        // The reward was earned: it is claimed even when the window went away meanwhile.
        ClaimDailyReward(requests, notifications, clock, true);
        // The token is tested before anything is called through this. ClaimDailyReward above needs
        // no such test because it is static.
        if (alive.lock()) OnClose();
    });
}

void DailyRewardWindowController::Claim(bool forAds) {
    ClaimDailyReward(_serverRequestManager, _notificationsManager, _wallClock, forAds);
}

// Static so that it cannot reach a member by mistake. If the request manager is already gone, no
// claim is sent and no reminder is set.
void DailyRewardWindowController::ClaimDailyReward(std::weak_ptr<Managers::ServerRequestManager> requests,
                                                   std::weak_ptr<NotificationsManager> notifications,
                                                   std::weak_ptr<Platform::IWallClock> clock, bool forAds) {
    auto server = requests.lock();
    if (!server) return;
    server->CallExecuteCloudFunction(
        CloudScriptFunction::ClaimDailyRewardHandler,
        [requests, notifications, clock](const Platform::Backend::ExecuteFunctionResult& result) {
            // The services of a scene that has ended are gone: nothing is left to refresh.
            auto answered = requests.lock();
            if (!answered) return;
            // Both requests go out before the error is looked at, so a refused claim also brings
            // the local data back in line with the server. Only the reminder depends on success.
            answered->GetUserData();
            answered->GetUserInventory();
            if (result.Error) {
                Engine::Log::Warning("[DailyRewardWindow] the claim was refused: " + result.Error->Message);
                return;
            }
            if (auto reminders = notifications.lock()) {
                auto wallClock = clock.lock();
                ScheduleReminder(*reminders, wallClock.get());
            }
        },
        {{"ForAds", forAds}});
}

// Schedules the same reminder directly, without sending a claim.
void DailyRewardWindowController::SetupNotification() {
    if (_notificationsManager) ScheduleReminder(*_notificationsManager, _wallClock.get());
}

// The two arrays run in step, with index 0 for day 1. With DaysInRow 3 and a reward waiting, days
// is true, true, then five times false, and canClaim is true. Without a model both arrays are
// empty and canClaim is false.
void DailyRewardWindowController::ReportState(nlohmann::json& state) const {
    nlohmann::json days = nlohmann::json::array();
    nlohmann::json rewards = nlohmann::json::array();
    if (_model) {
        for (const auto& item : _model->ItemModels) {
            days.push_back(item->Claimed);
            rewards.push_back({{"bombs", item->Bombs}, {"hints", item->Hints}});
        }
    }
    state["daily"] = {{"days", days}, {"canClaim", _model && _model->NeedToClaim}, {"rewards", rewards}};
}

}  // namespace Game
