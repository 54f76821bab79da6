/*
 * Defines how game code describes a local notification and the channel it goes out on, leaving the
 * making and delivery to a platform. The notification is an abstract set of properties that a
 * platform implements in its own class, so callers hold it only through this interface. The
 * channel is a plain value with public fields and no behaviour, whose enum values are cast-ready
 * integers.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/LocalDateTime.h"

namespace Platform {

// One local notification, made by a notifications platform. Main thread only.
class IGameNotification {
public:
    virtual ~IGameNotification() = default;
    // Optional, so that "no id" stays distinct from the id 0.
    virtual std::optional<int> Id() const = 0;
    virtual void SetId(std::optional<int> id) = 0;
    virtual std::string Title() const = 0;
    virtual void SetTitle(std::string title) = 0;
    virtual std::string Body() const = 0;
    virtual void SetBody(std::string body) = 0;
    virtual std::string Subtitle() const = 0;
    virtual void SetSubtitle(std::string subtitle) = 0;
    virtual std::string Group() const = 0;
    virtual void SetGroup(std::string group) = 0;
    // Empty and 0 are different values here: no badge number given, against a badge number of
    // zero.
    virtual std::optional<int> BadgeNumber() const = 0;
    virtual void SetBadgeNumber(std::optional<int> badge) = 0;
    // A local wall-clock time without a zone; the instant it stands for depends on the machine's
    // time zone when it is converted.
    virtual std::optional<LocalDateTime> DeliveryTime() const = 0;
    virtual void SetDeliveryTime(std::optional<LocalDateTime> time) = 0;
    // Has no setter, so code holding this interface can read the state but not change it.
    virtual bool Scheduled() const = 0;
    virtual std::string SmallIcon() const = 0;
    virtual void SetSmallIcon(std::string icon) = 0;
    virtual std::string LargeIcon() const = 0;
    virtual void SetLargeIcon(std::string icon) = 0;
};

// Importance of a channel's notifications (the values are the system's own).
enum class NotificationStyle : int { None = 0, NoSound = 2, Default = 3, Popup = 4 };
// What the lock screen shows of them.
enum class PrivacyMode : int { Secret = -1, Private = 0, Public = 1 };

// A channel notifications are posted on.
struct GameNotificationChannel {
    std::string Id;
    std::string Name;
    std::string Description;
    bool ShowsBadge = true;
    bool ShowLights = false;
    bool Vibrates = true;
    // Independent of Style: nothing here derives one from the other, so a caller wanting both sets
    // both.
    bool HighPriority = false;
    NotificationStyle Style = NotificationStyle::Popup;
    PrivacyMode Privacy = PrivacyMode::Public;
    // Empty means no pattern was given, which differs from a pattern with no entries.
    std::optional<std::vector<std::int64_t>> VibrationPattern;

    // Every setting not passed keeps the default of its field above, so changing a default changes
    // the channels built this way.
    GameNotificationChannel(std::string id, std::string name, std::string description)
        : Id(std::move(id)), Name(std::move(name)), Description(std::move(description)) {}
    // The four bools stand side by side, so swapping two of them still compiles; keep to the order
    // of the fields.
    GameNotificationChannel(std::string id, std::string name, std::string description, bool showsBadge,
                            bool showLights, bool vibrates, bool highPriority, NotificationStyle style,
                            PrivacyMode privacy, std::optional<std::vector<std::int64_t>> vibrationPattern)
        : Id(std::move(id)),
          Name(std::move(name)),
          Description(std::move(description)),
          ShowsBadge(showsBadge),
          ShowLights(showLights),
          Vibrates(vibrates),
          HighPriority(highPriority),
          Style(style),
          Privacy(privacy),
          VibrationPattern(std::move(vibrationPattern)) {}
};

}  // namespace Platform
