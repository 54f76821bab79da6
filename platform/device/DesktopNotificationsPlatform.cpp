/*
 * Keeps pending reminders in a map by id and mirrors future ones to the reminder service as named
 * timers. ScheduleNotification settles the id, stores the entry and then tries the service; Update
 * later takes out whatever is due and raises it. The map entry does not depend on the service's
 * answer, so a refused timer still fires while the game runs.
 */
#include "platform/device/DesktopNotificationsPlatform.h"

#include <stdexcept>
#include <vector>

#include "platform/engine/core/Log.h"

namespace Platform {

void DesktopGameNotification::SetDeliveryTime(std::optional<LocalDateTime> time) {
    if (!time) throw std::invalid_argument("value");
    _fireTime = *time;
}

DesktopNotificationsPlatform::DesktopNotificationsPlatform(std::shared_ptr<IWallClock> clock,
                                                           std::shared_ptr<IReminderService> reminders)
    : _clock(std::move(clock)), _reminders(std::move(reminders)) {}

void DesktopNotificationsPlatform::RegisterChannel(const GameNotificationChannel& channel) {
    _channels.insert_or_assign(channel.Id, channel);
}

std::shared_ptr<IGameNotification> DesktopNotificationsPlatform::CreateNotification() {
    return std::make_shared<DesktopGameNotification>(DefaultChannelId);
}

void DesktopNotificationsPlatform::ScheduleNotification(const std::shared_ptr<IGameNotification>& gameNotification) {
    if (!gameNotification) throw std::invalid_argument("gameNotification");
    auto notification = std::dynamic_pointer_cast<DesktopGameNotification>(gameNotification);
    if (!notification)
        throw std::invalid_argument("Notification provided to ScheduleNotification isn't a DesktopGameNotification.");
    if (!notification->Id()) {
        notification->SetId(_nextId++);
    } else if (*notification->Id() >= _nextId) {
        // Moves the counter past an id the caller chose: id 7 with the counter at 3 makes the next
        // one 8, so generated ids do not land on it.
        _nextId = *notification->Id() + 1;
    }
    int id = *notification->Id();
    // An entry already under this id is replaced.
    _scheduled[id] = notification;

    // Only a time still ahead goes to the service; one already reached stays in the map, and the
    // next Update raises it.
    LocalDateTime when = notification->DeliveryTime().value_or(LocalDateTime{});
    if (!_reminders || !_reminders->Available()) {
        if (!_toldNoService) {
            _toldNoService = true;
            Engine::Log::Info(kNoServiceMessage);
        }
    } else if (when > LocalNow(_clock.get()) &&
               !_reminders->Schedule(kUnitPrefix + std::to_string(id), when, notification->Title(),
                                     notification->Body())) {
        if (!_toldRefused) {
            _toldRefused = true;
            Engine::Log::Warning("The desktop refused a reminder; it shows only while the game runs.");
        }
    }
    notification->OnScheduled();
}

void DesktopNotificationsPlatform::CancelNotification(int notificationId) {
    _scheduled.erase(notificationId);
    // The service is asked even when the map had no such id, because a timer from an earlier run
    // is not in this map.
    if (_reminders && _reminders->Available()) _reminders->Cancel(kUnitPrefix + std::to_string(notificationId));
}

void DesktopNotificationsPlatform::DismissNotification(int) {
    // The desktop's notification service offers no way to take a shown one back.
}

void DesktopNotificationsPlatform::CancelAllScheduledNotifications() {
    _scheduled.clear();
    if (_reminders && _reminders->Available()) _reminders->CancelAll(kUnitPrefix);
}

void DesktopNotificationsPlatform::DismissAllDisplayedNotifications() {}

void DesktopNotificationsPlatform::Update() {
    if (_scheduled.empty()) return;
    LocalDateTime now = LocalNow(_clock.get());
    // Due entries leave the map before any handler runs, so a handler may schedule or cancel
    // without upsetting the iteration.
    std::vector<std::shared_ptr<IGameNotification>> due;
    for (auto it = _scheduled.begin(); it != _scheduled.end();) {
        if (it->second->DeliveryTime().value_or(LocalDateTime{}) <= now) {
            due.push_back(it->second);
            it = _scheduled.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& notification : due) _received.Invoke(notification);
}

void DesktopNotificationsPlatform::Dispose() { _received.Clear(); }

}  // namespace Platform
