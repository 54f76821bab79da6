#include "app/scene/ScreenTable.h"

#include "platform/engine/assets/AssetCatalog.h"
#include "services/audio/AudioCatalog.h"
#include "ui/framework/ModuleManager.h"
#include "ui/screens/panels/PanelTemplates.h"

namespace Game {

void ScreenTable::RegisterContent() {
    // Data assets.
    Engine::AssetCatalog::RegisterAsset<Audio::AudioCatalog>(Audio::AudioCatalog::kAssetName, [] {
        return Audio::AudioCatalog::LoadFromFolder(Audio::AudioCatalog::FindFolder());
    });
    // Screen templates, by WindowId name; a new screen adds its line here
    // (Engine::AssetCatalog::RegisterTemplate("LobbyWindow", ...)).
    Panels::RegisterPanelTemplates();
}

void ScreenTable::RegisterModules(MetaEngine::ModuleManager& modules) {
    // A new screen adds its pair here (modules.Register<LobbyWindowView, LobbyWindowController>()).
    Panels::RegisterPanelModules(modules);
}

}  // namespace Game
