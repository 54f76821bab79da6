#pragma once

#include <memory>

#include "platform/device/IGameNotification.h"
#include "platform/engine/core/Disposable.h"
#include "platform/engine/core/Event.h"

namespace Platform {

// The device's local notification service. Main thread only: a notification
// that fires while the game runs is reported on the main thread, from Update.
class IGameNotificationsPlatform : public Engine::IDisposable {
public:
    // A scheduled notification arrived while the game runs.
    virtual Engine::Event<std::shared_ptr<IGameNotification>>& NotificationReceived() = 0;
    virtual std::shared_ptr<IGameNotification> CreateNotification() = 0;
    // Throws std::invalid_argument for a missing notification or one this platform did not make.
    virtual void ScheduleNotification(const std::shared_ptr<IGameNotification>& gameNotification) = 0;
    virtual void CancelNotification(int notificationId) = 0;
    virtual void DismissNotification(int notificationId) = 0;
    virtual void CancelAllScheduledNotifications() = 0;
    virtual void DismissAllDisplayedNotifications() = 0;
    virtual void OnForeground() = 0;
    virtual void OnBackground() = 0;
    // Once per frame, for a platform that watches the clock itself.
    virtual void Update() {}
    void Dispose() override {}
};

}  // namespace Platform
