#include "app/scene/ScreenTable.h"

#include "platform/engine/assets/AssetCatalog.h"
#include "services/audio/AudioCatalog.h"
#include "ui/framework/ModuleManager.h"

namespace Game {

void ScreenTable::RegisterContent() {
    // Data assets.
    Engine::AssetCatalog::RegisterAsset<Audio::AudioCatalog>(Audio::AudioCatalog::kAssetName, [] {
        return Audio::AudioCatalog::LoadFromFolder(Audio::AudioCatalog::FindFolder());
    });
    // Screen templates, by WindowId name:
    //   Engine::AssetCatalog::RegisterTemplate("LobbyWindow", LobbyWindowView::Build);
}

void ScreenTable::RegisterModules(MetaEngine::ModuleManager& modules) {
    (void)modules;
    // One line per screen:
    //   modules.Register<LobbyWindowView, LobbyWindowController>();
}

}  // namespace Game
