#pragma once

#include <cstdint>
#include <optional>

#include "app/AppContext.h"

namespace Engine {
class AppShell;
}

namespace Game::Drive {

// Runs the game in the drive mode on a started shell: the manual clock, the
// scripted input, the wall clock at `localNow` (the real local time when
// absent), then the commands of standard input. The program's exit code.
int RunDriveMode(Engine::AppShell& shell, AppContext context, std::optional<std::int64_t> localNow);

}  // namespace Game::Drive
