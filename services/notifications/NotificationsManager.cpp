/*
 * Keeps a list of pending notifications in step with the platform object that does the actual
 * scheduling. Init builds the platform, subscribes to focus and delivery events, settles on a
 * serializer and loads the stored list. From then on losing focus writes the list out and gaining
 * focus rebuilds it from storage, so what comes back is what the serializer returns, not what was
 * in memory. Scheduling and cancelling reach the platform first and the list second, and a
 * delivery in the foreground moves its entry from the list to an event.
 */
#include "services/notifications/NotificationsManager.h"

#include <filesystem>
#include <stdexcept>

#include "platform/device/DesktopNotificationsPlatform.h"
#include "storage/DataFolder.h"
#include "ui/framework/IContentRoot.h"

namespace Game {

NotificationsManager::NotificationsManager(std::shared_ptr<Platform::IWallClock> clock,
                                           MetaEngine::StateReporters* reporters, PlatformFactory factory,
                                           std::string dataFolder)
    : _clock(std::move(clock)),
      _reporters(reporters),
      _factory(std::move(factory)),
      _dataFolder(std::move(dataFolder)) {
    if (!_factory) {
        // The lambda copies the shared clock rather than capturing this, so the factory holds its
        // own share of the clock.
        std::shared_ptr<Platform::IWallClock> wallClock = _clock;
        _factory = [wallClock](const Platform::GameNotificationChannel& channel) {
            auto platform = std::make_shared<Platform::DesktopNotificationsPlatform>(wallClock);
            platform->DefaultChannelId = channel.Id;
            platform->RegisterChannel(channel);
            return platform;
        };
    }
    if (_reporters) _reporters->Add(this);
}

NotificationsManager::NotificationsManager(Platform::Container& container)
    : NotificationsManager(container.Resolve<Platform::IWallClock>(),
                           container.TryResolve<MetaEngine::StateReporters>().get()) {
    // A delegating constructor cannot initialise other members in its list, so the owning pointer
    // is taken here, after the delegated constructor has already added this object to the
    // reporters.
    _reportersOwner = container.TryResolve<MetaEngine::StateReporters>();
}

NotificationsManager::~NotificationsManager() {
    if (_reporters) _reporters->Remove(this);
}

void NotificationsManager::SetSerializer(std::shared_ptr<IPendingNotificationsSerializer> serializer) {
    if (!_initialized) _serializer = std::move(serializer);
}

void NotificationsManager::Init(IContentRoot* contentRoot) {
    _contentRoot = contentRoot;
    _mode = OperatingMode::NoQueue;
    Platform::GameNotificationChannel channel(kChannelId, "game", "notification");
    if (_initialized) throw std::logic_error("NotificationsManager already initialized.");
    _initialized = true;

    // A factory may return null; Init then still completes, and the scheduling calls do nothing or
    // return nullptr.
    _platform = _factory(channel);
    _pending.clear();
    if (_contentRoot)
        _subscriptions.Add(
            _contentRoot->EventOnApplicationFocus().Subscribe([this](bool hasFocus) { OnApplicationFocus(hasFocus); }));
    if (_platform)
        _subscriptions.Add(_platform->NotificationReceived().Subscribe(
            [this](const std::shared_ptr<Platform::IGameNotification>& n) { OnNotificationReceived(n); }));
    // A serializer given through SetSerializer before Init is kept; otherwise one is made on the
    // default file name in the chosen folder.
    if (!_serializer) {
        std::string folder = _dataFolder.empty() ? MetaEngine::StorageData::DataFolder::Get() : _dataFolder;
        _serializer = std::make_shared<DefaultSerializer>((std::filesystem::path(folder) / kDefaultFilename).string());
    }
    // Must come last: the load needs both the platform and the serializer, and returns early
    // without either.
    OnForegrounding();
}

void NotificationsManager::RequireInitialized() const {
    if (!_initialized) throw std::logic_error("Must call Initialize() first.");
}

std::shared_ptr<Platform::IGameNotification> NotificationsManager::CreateNotification() {
    RequireInitialized();
    return _platform ? _platform->CreateNotification() : nullptr;
}

std::shared_ptr<PendingNotification> NotificationsManager::ScheduleNotification(
    const std::shared_ptr<Platform::IGameNotification>& notification) {
    RequireInitialized();
    if (!notification || !_platform) return nullptr;
    _platform->ScheduleNotification(notification);
    auto pending = std::make_shared<PendingNotification>(notification);
    _pending.push_back(pending);
    return pending;
}

void NotificationsManager::CancelNotification(int notificationId) {
    RequireInitialized();
    if (!_platform) return;
    _platform->CancelNotification(notificationId);
    for (auto it = _pending.begin(); it != _pending.end(); ++it) {
        // An entry without an id cannot match. The loop stops at the first match because the erase
        // invalidates the iterator.
        auto id = (*it)->Notification->Id();
        if (id && *id == notificationId) {
            _pending.erase(it);
            break;
        }
    }
}

void NotificationsManager::CancelAllNotifications() {
    RequireInitialized();
    if (!_platform) return;
    _platform->CancelAllScheduledNotifications();
    _pending.clear();
}

void NotificationsManager::DismissNotification(int notificationId) {
    // Dismissing concerns what is already displayed, so the pending list is left as it is.
    RequireInitialized();
    if (_platform) _platform->DismissNotification(notificationId);
}

void NotificationsManager::DismissAllNotifications() {
    RequireInitialized();
    if (_platform) _platform->DismissAllDisplayedNotifications();
}

void NotificationsManager::OnApplicationFocus(bool hasFocus) {
    if (!_initialized) return;
    _inForeground = hasFocus;
    if (hasFocus) {
        OnForegrounding();
        return;
    }
    if (_platform) _platform->OnBackground();
    std::vector<std::shared_ptr<PendingNotification>> scheduled;
    // Entries the platform no longer marks as scheduled are left out of the save, so the next
    // focus gain drops them from the list too.
    for (const auto& pending : _pending)
        if (pending->Notification->Scheduled()) scheduled.push_back(pending);
    if (_serializer) _serializer->Serialize(scheduled);
}

void NotificationsManager::OnForegrounding() {
    // Cleared before the early returns, so with no platform, no serializer or nothing stored the
    // list ends up empty instead of stale.
    _pending.clear();
    if (!_platform) return;
    _platform->OnForeground();
    if (!_serializer) return;
    auto stored = _serializer->Deserialize(*_platform);
    if (!stored) return;
    Platform::LocalDateTime now = Platform::LocalNow(_clock.get());
    for (const auto& notification : *stored) {
        auto delivery = notification->DeliveryTime();
        // Strictly later than now: at 12:00:00 an entry due at 12:00:00 is dropped and one due at
        // 12:00:01 is kept. Entries with no delivery time are dropped as well. Kept ones are just
        // listed again, not handed back to the platform for scheduling.
        if (delivery && *delivery > now) _pending.push_back(std::make_shared<PendingNotification>(notification));
    }
}

void NotificationsManager::OnNotificationReceived(const std::shared_ptr<Platform::IGameNotification>& delivered) {
    if (!_inForeground || !delivered) return;
    for (auto it = _pending.begin(); it != _pending.end(); ++it) {
        if ((*it)->Notification->Id() == delivered->Id()) {
            // The shared pointer is copied before the erase so the entry outlives its place in the
            // list. Erasing before Invoke lets a handler schedule or cancel without upsetting this
            // loop, which returns straight afterwards.
            auto pending = *it;
            _pending.erase(it);
            LocalNotificationDelivered.Invoke(pending);
            return;
        }
    }
}

void NotificationsManager::Tick() {
    // NoQueue holds nothing back; the platform checks its own schedule.
    if (_initialized && _platform) _platform->Update();
}

void NotificationsManager::Dispose() {
    if (_reporters) _reporters->Remove(this);
    // Nulled so that the destructor does not remove this object a second time.
    _reporters = nullptr;
    if (!_platform) return;
    // Subscriptions go before the platform is disposed, so nothing it raises while shutting down
    // comes back here.
    _subscriptions.Clear();
    _platform->Dispose();
    _inForeground = false;
}

void NotificationsManager::ReportState(nlohmann::json& state) const {
    // Starts as an explicit array, since a default json value is null and an empty list should
    // still report as [].
    nlohmann::json list = nlohmann::json::array();
    for (const auto& pending : _pending) {
        auto delivery = pending->Notification->DeliveryTime();
        list.push_back({{"title", pending->Notification->Title()},
                        {"delivery", delivery ? nlohmann::json(delivery->ToIsoString()) : nlohmann::json(nullptr)}});
    }
    state["notifications"] = std::move(list);
}

}  // namespace Game
