#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/IGameNotification.h"
#include "platform/device/IGameNotificationsPlatform.h"
#include "services/notifications/PendingNotification.h"

namespace Game {

// The byte layout of "notifications.bin", little-endian: version (uint8, 0),
// count (int32), then per entry hasId (1 byte), id (int32, when hasId),
// title, body, subtitle, group (strings: a 7-bit variable-length byte count,
// low bits first, then UTF-8), hasBadge (1 byte), badge (int32, when
// hasBadge), delivery (int64 ticks of local time since 0001-01-01).
class NotificationsFile {
public:
    static constexpr std::uint8_t kVersion = 0;
    // Far above any real schedule; a larger file is not read.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;
    using Factory = std::function<std::shared_ptr<Platform::IGameNotification>()>;

    static std::vector<std::uint8_t> Encode(const std::vector<std::shared_ptr<Platform::IGameNotification>>& entries);
    // The entries, each made by `create`; none (with the reason) for a damaged or truncated file.
    static std::optional<std::vector<std::shared_ptr<Platform::IGameNotification>>> Decode(
        const std::vector<std::uint8_t>& bytes, const Factory& create, std::string* error = nullptr);
};

// Saves and restores the scheduled notifications.
class IPendingNotificationsSerializer {
public:
    virtual ~IPendingNotificationsSerializer() = default;
    virtual void Serialize(const std::vector<std::shared_ptr<PendingNotification>>& notifications) = 0;
    // The stored notifications, made through the platform; none when nothing is stored.
    virtual std::optional<std::vector<std::shared_ptr<Platform::IGameNotification>>> Deserialize(
        Platform::IGameNotificationsPlatform& platform) = 0;
};

// The serializer on one file. A missing, damaged or truncated file reads as
// nothing stored (the damage is logged); a file is replaced whole, so a crash
// never leaves half of one; a failed write is logged. Main thread only.
class DefaultSerializer final : public IPendingNotificationsSerializer {
public:
    explicit DefaultSerializer(std::string path) : _path(std::move(path)) {}
    void Serialize(const std::vector<std::shared_ptr<PendingNotification>>& notifications) override;
    std::optional<std::vector<std::shared_ptr<Platform::IGameNotification>>> Deserialize(
        Platform::IGameNotificationsPlatform& platform) override;
    const std::string& Path() const { return _path; }

private:
    std::string _path;
};

}  // namespace Game
