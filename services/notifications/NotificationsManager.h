#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/IGameNotificationsPlatform.h"
#include "platform/device/LocalDateTime.h"
#include "platform/di/Container.h"
#include "platform/engine/core/Disposable.h"
#include "services/notifications/NotificationsFile.h"
#include "services/notifications/PendingNotification.h"
#include "ui/framework/StateReporters.h"

namespace Game {

class IContentRoot;

// Local reminder notifications over the device's notification platform. It
// keeps the notifications this run scheduled, saves the scheduled ones to
// "notifications.bin" in the data folder whenever the app loses focus and
// reloads the still-future ones whenever it gains focus. Runs in NoQueue
// mode: everything goes to the platform at once.
//
// Misuse throws std::logic_error: "Must call Initialize() first." for the
// six scheduling calls before Init, "NotificationsManager already
// initialized." for a second Init.
//
// Threads: main thread only (focus events, the platform's received
// notifications, Tick). Drive mode: adds "notifications", the pending list
// (title and delivery as local ISO time).
class NotificationsManager final : public Platform::ITickable,
                                   public Engine::IDisposable,
                                   public MetaEngine::IStateReporter {
public:
    static constexpr const char* kDefaultFilename = "notifications.bin";
    static constexpr const char* kChannelId = "notificationChannel";
    static constexpr double kMinimumNotificationSeconds = 2.0;  // the queueing modes only

    // Makes the platform for a launch, given the channel to register.
    using PlatformFactory =
        std::function<std::shared_ptr<Platform::IGameNotificationsPlatform>(const Platform::GameNotificationChannel&)>;

    // `clock` gives "now" (the system's clock when none); `factory` the
    // platform (the desktop's when none); `dataFolder` holds the file (the
    // game's data folder when empty).
    explicit NotificationsManager(std::shared_ptr<Platform::IWallClock> clock = nullptr,
                                  MetaEngine::StateReporters* reporters = nullptr, PlatformFactory factory = {},
                                  std::string dataFolder = {});
    // Resolves Platform::IWallClock, and MetaEngine::StateReporters when bound.
    explicit NotificationsManager(Platform::Container& container);
    ~NotificationsManager() override;
    NotificationsManager(const NotificationsManager&) = delete;
    NotificationsManager& operator=(const NotificationsManager&) = delete;

    void Init(IContentRoot* contentRoot);

    std::shared_ptr<Platform::IGameNotification> CreateNotification();
    // Schedules and records it; none for a missing notification.
    std::shared_ptr<PendingNotification> ScheduleNotification(
        const std::shared_ptr<Platform::IGameNotification>& notification);
    void CancelNotification(int notificationId);
    void CancelAllNotifications();
    void DismissNotification(int notificationId);
    void DismissAllNotifications();

    OperatingMode Mode() const { return _mode; }
    const std::shared_ptr<Platform::IGameNotificationsPlatform>& Platform() const { return _platform; }
    const std::vector<std::shared_ptr<PendingNotification>>& PendingNotifications() const { return _pending; }
    IPendingNotificationsSerializer* Serializer() const { return _serializer.get(); }
    // Takes effect only before Init.
    void SetSerializer(std::shared_ptr<IPendingNotificationsSerializer> serializer);
    bool AutoBadging() const { return _autoBadging; }
    bool IsInitialized() const { return _initialized; }
    bool InForeground() const { return _inForeground; }

    Engine::Event<std::shared_ptr<PendingNotification>> LocalNotificationDelivered;
    Engine::Event<std::shared_ptr<PendingNotification>> LocalNotificationExpired;

    void Tick() override;
    void Dispose() override;
    void ReportState(nlohmann::json& state) const override;

private:
    void RequireInitialized() const;
    void OnApplicationFocus(bool hasFocus);
    void OnForegrounding();
    void OnNotificationReceived(const std::shared_ptr<Platform::IGameNotification>& delivered);

    std::shared_ptr<Platform::IWallClock> _clock;
    MetaEngine::StateReporters* _reporters = nullptr;
    std::shared_ptr<MetaEngine::StateReporters> _reportersOwner;  // keeps the container's alive until we leave it
    PlatformFactory _factory;
    std::string _dataFolder;
    IContentRoot* _contentRoot = nullptr;
    OperatingMode _mode = OperatingMode::NoQueue;
    std::shared_ptr<Platform::IGameNotificationsPlatform> _platform;
    std::vector<std::shared_ptr<PendingNotification>> _pending;
    std::shared_ptr<IPendingNotificationsSerializer> _serializer;
    Engine::CompositeDisposable _subscriptions;
    bool _initialized = false;
    bool _inForeground = false;
    bool _autoBadging = false;
};

}  // namespace Game
