#include <cstdio>
#include <optional>
#include <string>

#include "core/demo/FieldDemo.h"
#include "core/play/PlayScreen.h"
#include "platform/engine/app/AppShell.h"
#include "platform/engine/app/EngineDemo.h"
#include "platform/engine/scenes/SceneManager.h"
#include "platform/engine/ui/FontLibrary.h"

// Until the game's scenes exist, the program shows the engine's demo scene.
// Exit codes: 0 done, 1 failure, 2 bad arguments, 3 no display for a window.
int main(int argc, char** argv) {
    std::string error;
    auto options = Engine::AppShell::ParseArguments(argc, argv, error);
    if (!options) {
        bool help = error.rfind("usage:", 0) == 0;
        std::fprintf(help ? stdout : stderr, "%s%s", help ? "" : "quiltora: ", error.c_str());
        if (!help) std::fprintf(stderr, "\n%s", Engine::AppShell::Usage(argv[0]).c_str());
        if (help) std::fputs(PixelArtCore::Play::PlayScreen::kUsage, stdout);
        if (help) std::fputs(PixelArtCore::Demo::FieldDemo::kUsage, stdout);
        if (help) std::fputs(Engine::EngineDemo::kUsage, stdout);
        return help ? 0 : 2;
    }
    std::optional<PixelArtCore::Play::PlayScreen::Settings> play;
    if (!PixelArtCore::Play::PlayScreen::TakeArguments(options->extra, play, error)) {
        std::fprintf(stderr, "quiltora: %s\n", error.c_str());
        return 2;
    }
    std::optional<PixelArtCore::Demo::FieldDemo::Settings> fieldDemo;
    if (!PixelArtCore::Demo::FieldDemo::TakeArguments(options->extra, fieldDemo, error)) {
        std::fprintf(stderr, "quiltora: %s\n", error.c_str());
        return 2;
    }
    Engine::EngineDemo::Options demo;
    demo.title = "Quiltora";
    demo.subtitle = "a calm sampler of the engine";
    const std::size_t before = options->extra.size();
    if (!Engine::EngineDemo::TakeArguments(options->extra, demo, error)) {
        std::fprintf(stderr, "quiltora: %s\n", error.c_str());
        return 2;
    }
    if ((play || fieldDemo) && options->extra.size() != before) {
        std::fprintf(stderr, "quiltora: --demo-page goes with the engine demo, not with a pattern\n");
        return 2;
    }
    if (!options->extra.empty()) {
        std::fprintf(stderr, "quiltora: unknown argument '%s'\n%s", options->extra.front().c_str(),
                     Engine::AppShell::Usage(argv[0]).c_str());
        return 2;
    }

    Engine::AppShell shell(*options);
    if (!shell.Start(error)) {
        std::fprintf(stderr, "quiltora: %s\n", error.c_str());
        return shell.NoDisplay() ? 3 : 1;
    }
    if (!Engine::UI::FontLibrary::CheckInstalled(&error)) {
        std::fprintf(stderr, "quiltora: %s; run scripts/setup.sh to install it\n", error.c_str());
    }
    if (play) return PixelArtCore::Play::PlayScreen::Run(shell, *play);
    if (fieldDemo) return PixelArtCore::Demo::FieldDemo::Run(shell, *fieldDemo);

    Engine::SceneManager::AddToBuild(0, "Demo",
                                     [demo](Engine::Scene& scene) { Engine::EngineDemo::Build(scene, demo); });
    Engine::SceneManager::LoadSceneImmediate(0);
    return shell.Run();
}
