#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/device/LocalDateTime.h"

namespace NotificationsTest {

// Builds expected file bytes by hand.
struct Bytes {
    std::vector<std::uint8_t> data;
    Bytes& Raw(std::initializer_list<int> values) {
        for (int v : values) data.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    // The text's bytes alone; its length prefix is written by the test with Raw.
    Bytes& Chars(const std::string& text) {
        data.insert(data.end(), text.begin(), text.end());
        return *this;
    }
};

// A wall clock the test sets (local seconds since 1970, like the app's).
class FakeWallClock final : public Platform::IWallClock {
public:
    std::int64_t UtcNow() const override { return _local; }
    std::int64_t LocalNow() const override { return _local; }
    void SetLocal(Platform::LocalDateTime time) {
        _local = (time.Ticks - Platform::LocalDateTime::kUnixEpochTicks) / Platform::LocalDateTime::kTicksPerSecond;
    }
    void Advance(std::int64_t seconds) { _local += seconds; }

private:
    std::int64_t _local = 0;
};

}  // namespace NotificationsTest
