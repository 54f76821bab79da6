#pragma once

#include <cstdint>

namespace Game {

// The way the player logged in last, stored under "auth_type".
enum class AuthType : std::int32_t {
    Guest = 0,
    Facebook = 1,
    Apple = 2,
    Google = 3,
};

}  // namespace Game
