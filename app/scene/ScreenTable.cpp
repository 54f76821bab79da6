/*
 * Fills the two registries behind the screens: the asset catalogue, which holds templates and data
 * assets, and a module manager, which holds view and controller pairs. Each screen area supplies
 * its own registration functions, and the two methods here call them by name. RegisterContent
 * writes to the shared catalogue, while RegisterModules writes to the manager it is given, so a
 * newly built manager needs its own call.
 */
#include "app/scene/ScreenTable.h"

#include "app/AppConstants.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "services/audio/AudioCatalog.h"
#include "services/prompts/PromptViews.h"
#include "ui/framework/ModuleManager.h"
#include "ui/screens/lobby/LobbyShared.h"
#include "ui/screens/lobby/LobbyTemplates.h"
#include "ui/screens/authentication/AuthenticationTemplates.h"
#include "ui/screens/loading/LoadingTemplates.h"
#include "ui/screens/panels/PanelTemplates.h"
#include "ui/screens/import_panel/ImportPanelTemplates.h"
#include "ui/screens/pattern_settings/PatternSettingsTemplates.h"
#include "services/capture/ObjectCapture.h"
#include "ui/screens/game/GameWindowTemplate.h"
#include "ui/screens/pattern_complete/PatternCompleteTemplate.h"
#include "ui/screens/daily_reward/DailyRewardTemplates.h"
#include "ui/screens/settings/SettingsTemplates.h"

namespace Game {

// The two constants are declared apart, so changing only one stops the build here instead of
// letting the lobby and the app sort the same pattern id differently.
static_assert(LobbyShared::kImportedPatternId == AppConstants::kImportedPatternId,
              "the lobby and the app agree where imported ids start");

void ScreenTable::RegisterContent() {
    // Data assets.
    Engine::AssetCatalog::RegisterAsset<Audio::AudioCatalog>(Audio::AudioCatalog::kAssetName, [] {
        // The catalogue receives a function rather than a loaded object; the folder is looked up
        // again on each call of it.
        return Audio::AudioCatalog::LoadFromFolder(Audio::AudioCatalog::FindFolder());
    });
    // Screen templates, by WindowId name; a new screen adds its line here
    // (Engine::AssetCatalog::RegisterTemplate("LobbyWindow", ...)).
    Panels::RegisterPanelTemplates();
    Lobby::RegisterLobbyTemplates();
    // The prompts, like ObjectCapture at the end, register a template only and have no pair in
    // RegisterModules.
    RegisterPromptTemplates();
    PatternSettings::RegisterPatternSettingsTemplate();
    ImportPanel::RegisterImportPanelTemplate();
    Authentication::RegisterAuthenticationTemplate();
    Loading::RegisterLoadingTemplate();
    GameScreen::RegisterTemplate();
    PatternCompleteScreen::RegisterTemplate();
    DailyReward::RegisterDailyRewardTemplate();
    Settings::RegisterSettingsTemplate();
    Common::ObjectCapture::RegisterTemplate();
}

void ScreenTable::RegisterModules(MetaEngine::ModuleManager& modules) {
    // A new screen adds its pair here (modules.Register<LobbyWindowView, LobbyWindowController>()).
    Panels::RegisterPanelModules(modules);
    Lobby::RegisterLobbyModules(modules);
    PatternSettings::RegisterPatternSettingsModules(modules);
    ImportPanel::RegisterImportPanelModules(modules);
    Authentication::RegisterAuthenticationModules(modules);
    Loading::RegisterLoadingModules(modules);
    GameScreen::RegisterModules(modules);
    PatternCompleteScreen::RegisterModules(modules);
    DailyReward::RegisterDailyRewardModules(modules);
    Settings::RegisterSettingsModules(modules);
}

}  // namespace Game
