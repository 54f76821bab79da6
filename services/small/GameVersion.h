#pragma once

namespace Game {

// The version of this build (the project's version).
inline constexpr const char* kAppVersion = QUILTORA_VERSION;

}  // namespace Game
