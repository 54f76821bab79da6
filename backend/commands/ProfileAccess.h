#pragma once

#include <memory>

#include "backend/records/PlayerProfile.h"
#include "platform/engine/core/Log.h"
#include "storage/DataHolderManager.h"

namespace Game::Commands {

// The stored profile for a command that fills it in; a new one (logged) when
// the account-info command has not made it yet.
inline std::shared_ptr<PlayerProfile> StoredProfile(MetaEngine::DataHolder::DataHolderManager& holder,
                                                    const char* command) {
    if (auto profile = holder.GetData<PlayerProfile>()) return profile;
    Engine::Log::Warning(std::string("[") + command + "] no PlayerProfile yet; starting a new one");
    return std::make_shared<PlayerProfile>();
}

}  // namespace Game::Commands
