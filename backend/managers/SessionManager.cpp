/*
 * Seeds the session settings with their starting value, stored as a bool.
 */
#include "backend/managers/SessionManager.h"

#include "storage/records/SessionKeys.h"

namespace Game::Managers {

void SessionManager::Initialize() { SetSessionSetting<bool>(SessionKeys::kShowImportAds, true); }

}  // namespace Game::Managers
