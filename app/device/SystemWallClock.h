#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/device/IWallClock.h"

namespace Game::Device {

// The system's clock.
class SystemWallClock final : public Platform::IWallClock {
public:
    std::int64_t UtcNow() const override;
    std::int64_t LocalNow() const override;

    // Offset of the local zone from UTC at `utc`, in seconds.
    static std::int64_t LocalOffset(std::int64_t utc);
    // "YYYY-MM-DDTHH:MM:SS" as local seconds (see IWallClock::LocalNow); none when malformed.
    static std::optional<std::int64_t> ParseLocal(const std::string& text);
};

// A clock that starts at a given local time and moves on with the frame
// clock (seconds of unscaled game time) plus any jumps asked for: the drive
// mode's clock, so reminders and daily rewards are deterministic.
class ScriptedWallClock final : public Platform::IWallClock {
public:
    explicit ScriptedWallClock(std::int64_t localStart);
    std::int64_t UtcNow() const override;
    std::int64_t LocalNow() const override;
    // Moves the clock without running frames.
    void Advance(std::int64_t seconds) { _jumped += seconds; }

private:
    std::int64_t _localStart;
    double _frameStart;
    std::int64_t _jumped = 0;
};

}  // namespace Game::Device
