#pragma once

#include <memory>
#include <stdexcept>

#include "platform/device/IGameNotification.h"

namespace Game {

// A notification the manager knows to be scheduled.
class PendingNotification {
public:
    // Throws std::invalid_argument("notification") for a missing one.
    explicit PendingNotification(std::shared_ptr<Platform::IGameNotification> notification)
        : Notification(std::move(notification)) {
        if (!Notification) throw std::invalid_argument("notification");
    }

    // Used only by the queueing modes.
    bool Reschedule = false;
    std::shared_ptr<Platform::IGameNotification> Notification;
};

// How the manager treats notifications while the game is in front. The game
// uses NoQueue only: everything goes to the device at once.
enum class OperatingMode : int {
    NoQueue = 0,
    Queue = 1,
    ClearOnForegrounding = 2,
    RescheduleAfterClearing = 4,
    QueueAndClear = 3,
    QueueClearAndReschedule = 7,
};

}  // namespace Game
