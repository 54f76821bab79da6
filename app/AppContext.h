#pragma once

#include <memory>

#include "platform/device/ILinkOpener.h"
#include "platform/device/IWallClock.h"
#include "ui/framework/StateReporters.h"

namespace Game {

// What lives for the whole run, across scene loads: the link opener, the wall
// clock, the drive mode's state reporters and the build's kind. Made by the
// program's entry; the game scene's installer binds these instances.
struct AppContext {
    std::shared_ptr<Platform::ILinkOpener> LinkOpener;
    std::shared_ptr<Platform::IWallClock> WallClock;
    std::shared_ptr<MetaEngine::StateReporters> Reporters = std::make_shared<MetaEngine::StateReporters>();
    // A development build keeps the developer console.
    bool IsDevBuild = false;
};

}  // namespace Game
