#pragma once

namespace MetaEngine {
class ModuleManager;
}

namespace Game {

// The game's content, registered explicitly (a static library would drop
// self-registering screens):
//   RegisterContent  - the asset catalogue: every screen template by its
//                      WindowId name ("LobbyWindow", ...), other templates
//                      ("RateUsCanvas", "ObjectCapture") and the data assets
//                      ("AudioCatalog"). Once per run.
//   RegisterModules  - every module view with its controller class, for the
//                      module manager of a new game scene.
// A new screen adds one line to each, beside the others.
struct ScreenTable final {
    static void RegisterContent();
    static void RegisterModules(MetaEngine::ModuleManager& modules);
};

}  // namespace Game
