#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/device/DesktopReminderService.h"
#include "platform/device/IGameNotificationsPlatform.h"

namespace Platform {

// A notification of the desktop platform. Subtitles are not shown by the
// desktop (reads as empty, writes are ignored); the group is the channel it
// is posted on; a delivery time is required.
class DesktopGameNotification final : public IGameNotification {
public:
    explicit DesktopGameNotification(std::string channel = {}) : _channel(std::move(channel)) {}

    std::optional<int> Id() const override { return _id; }
    void SetId(std::optional<int> id) override { _id = id; }
    std::string Title() const override { return _title; }
    void SetTitle(std::string title) override { _title = std::move(title); }
    std::string Body() const override { return _body; }
    void SetBody(std::string body) override { _body = std::move(body); }
    std::string Subtitle() const override { return {}; }
    void SetSubtitle(std::string) override {}
    std::string Group() const override { return _channel; }
    void SetGroup(std::string group) override { _channel = std::move(group); }
    std::optional<int> BadgeNumber() const override {
        return _number == -1 ? std::nullopt : std::optional<int>(_number);
    }
    void SetBadgeNumber(std::optional<int> badge) override { _number = badge.value_or(-1); }
    std::optional<LocalDateTime> DeliveryTime() const override { return _fireTime; }
    // Throws std::invalid_argument("value") for none.
    void SetDeliveryTime(std::optional<LocalDateTime> time) override;
    bool Scheduled() const override { return _scheduled; }
    std::string SmallIcon() const override { return _smallIcon; }
    void SetSmallIcon(std::string icon) override { _smallIcon = std::move(icon); }
    std::string LargeIcon() const override { return _largeIcon; }
    void SetLargeIcon(std::string icon) override { _largeIcon = std::move(icon); }

    const std::string& DeliveredChannel() const { return _channel; }
    void OnScheduled() { _scheduled = true; }

private:
    std::optional<int> _id;
    std::string _title, _body, _channel, _smallIcon, _largeIcon;
    int _number = -1;
    LocalDateTime _fireTime{};
    bool _scheduled = false;
};

// Local notifications on the desktop. The platform gives ids itself,
// counting up, and keeps its own schedule; each reminder is also handed to
// the desktop's reminder service (a per-user timer showing it through the
// notification service), cancelled by its name "quiltora-reminder-{id}".
// Without such a service (headless, CI) the schedule is still kept and a
// line in the log says once that reminders cannot be shown while the game is
// closed. Either way, a reminder that falls due while the game runs is raised
// as NotificationReceived from Update. Main thread only.
class DesktopNotificationsPlatform final : public IGameNotificationsPlatform {
public:
    static constexpr const char* kUnitPrefix = "quiltora-reminder-";
    static constexpr const char* kNoServiceMessage =
        "Reminders are kept, but they cannot be shown while the game is closed: this desktop has no user service "
        "manager for timers.";

    // `clock` gives "now" (the system's clock when none).
    DesktopNotificationsPlatform(std::shared_ptr<IWallClock> clock,
                                 std::shared_ptr<IReminderService> reminders = std::make_shared<SystemdReminderService>());

    std::string DefaultChannelId;

    void RegisterChannel(const GameNotificationChannel& channel);
    const std::map<std::string, GameNotificationChannel>& Channels() const { return _channels; }

    Engine::Event<std::shared_ptr<IGameNotification>>& NotificationReceived() override { return _received; }
    std::shared_ptr<IGameNotification> CreateNotification() override;
    void ScheduleNotification(const std::shared_ptr<IGameNotification>& gameNotification) override;
    void CancelNotification(int notificationId) override;
    void DismissNotification(int notificationId) override;
    void CancelAllScheduledNotifications() override;
    void DismissAllDisplayedNotifications() override;
    void OnForeground() override {}
    void OnBackground() override {}
    void Update() override;
    void Dispose() override;

    // The reminders this platform still expects to fire, by id.
    std::size_t ScheduledCount() const { return _scheduled.size(); }

private:
    std::shared_ptr<IWallClock> _clock;
    std::shared_ptr<IReminderService> _reminders;
    Engine::Event<std::shared_ptr<IGameNotification>> _received;
    std::map<std::string, GameNotificationChannel> _channels;
    std::map<int, std::shared_ptr<DesktopGameNotification>> _scheduled;
    int _nextId = 1;
    bool _toldNoService = false;
    bool _toldRefused = false;
};

}  // namespace Platform
