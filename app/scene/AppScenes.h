#pragma once

#include "app/AppContext.h"

namespace Engine {
class Transform;
namespace UI {
class Canvas;
}
}  // namespace Engine

namespace Game {

// The game's two scenes, by build index:
//   0 "Start" - the consent gate: "Main Camera", "Canvas" (scaler, raycaster)
//               with "Background" and "GDRPView", and "AppStart" with the
//               AppStartComponent;
//   1 "Game"  - "Main Camera"; "Canvas" with "Background" and "ContentRoot",
//               which holds the layers ("WindowsLayer" with "PopupLayer" and
//               "DarkenBackground", "PanelsLayer" with "HudPanels" and
//               "OverlayPanels"); "Audio" with "MusicSource_1",
//               "MusicSource_2" and "SoundSource"; "DevConsole" (development
//               builds keep it); "GameInstaller", the composition root.
struct AppScenes final {
    static constexpr int kStartScene = 0;
    static constexpr int kGameScene = 1;
    // The canvas's reference resolution, portrait.
    static constexpr float kReferenceWidth = 1080;
    static constexpr float kReferenceHeight = 1920;

    // Adds both scenes to the build list.
    static void Register(const AppContext& context);
    static void BuildStartScene(const AppContext& context);
    static void BuildGameScene(const AppContext& context);

    // A screen-space canvas drawn by the main camera, with its scaler and raycaster.
    static Engine::UI::Canvas* MakeCanvas(const char* name);
};

}  // namespace Game
