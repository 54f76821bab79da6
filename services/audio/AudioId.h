#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Game {

// The game's sounds. MainMusic is music; the others are effects.
enum class AudioId : std::int32_t {
    MainMusic = 0,
    LevelComplete = 1,
    ButtonClick = 2,
    OpenPopup = 3,
    PageSwipe = 4,
};

inline constexpr int kAudioIdCount = 5;

// "ButtonClick" for AudioId::ButtonClick; "" outside the enumeration.
constexpr std::string_view ToString(AudioId id) {
    switch (id) {
        case AudioId::MainMusic:
            return "MainMusic";
        case AudioId::LevelComplete:
            return "LevelComplete";
        case AudioId::ButtonClick:
            return "ButtonClick";
        case AudioId::OpenPopup:
            return "OpenPopup";
        case AudioId::PageSwipe:
            return "PageSwipe";
    }
    return "";
}

}  // namespace Game
