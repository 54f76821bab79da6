#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "core/patterns/PatternData.h"
#include "core/patterns/PatternMeta.h"
#include "platform/engine/app/AppShell.h"
#include "platform/engine/scene/Math.h"
#include "platform/engine/scenes/SceneManager.h"

namespace Engine {
class Camera;
class GameObject;
class RectTransform;
class Transform;
namespace UI {
class GraphicRaycaster;
class RawImage;
}  // namespace UI
}  // namespace Engine

namespace PixelArtCore {
class EffectsPool;
namespace Components {
class NumericalTextureComponent;
class ProgressTextureComponent;
}  // namespace Components

namespace Play {

// The pieces of a coloring field that the play screen and the field demo build alike.
class FieldBuilder {
public:
    // A UI object that fills its parent.
    static Engine::GameObject* Stretch(const char* name, Engine::Transform* parent);
    // A stretched image that takes no raycasts: the viewport below must be the topmost hit.
    static Engine::UI::RawImage* Layer(const char* name, Engine::Transform* parent);

    struct Stage {
        Engine::Camera* Camera = nullptr;
        Engine::GameObject* Canvas = nullptr;
        Engine::UI::GraphicRaycaster* Raycaster = nullptr;
    };
    // A camera under `root` and a canvas seen through it, scaled from 540 x 960.
    static Stage CreateStage(Engine::GameObject* root, Engine::Color background, bool mainCamera);

    struct Layers {
        Engine::RectTransform* Container = nullptr;
        Engine::UI::RawImage* Numbers = nullptr;
        Components::NumericalTextureComponent* NumbersComponent = nullptr;
        Engine::UI::RawImage* Colored = nullptr;
        Engine::UI::RawImage* ColoredStitches = nullptr;  // only when asked for; starts disabled
        Engine::UI::RawImage* Progress = nullptr;
        Components::ProgressTextureComponent* ProgressComponent = nullptr;
        Engine::GameObject* Effects = nullptr;
    };
    // The "Pattern" container in the viewport and its overlays, bottom to top: the numbers,
    // the coloured picture, the stitched look of it (withStitches), the progress and the
    // layer the stitch effects play on.
    static Layers CreateLayers(Engine::Transform* viewport, bool withStitches);

    // A pool of stitch effects kept in `idle`, a hidden holder, with their template.
    static EffectsPool* CreateEffectsPool(Engine::Transform* idle);

    // Reads Meta.json and Data.json of the pattern folder `directory`; false with `error` when
    // either is missing or the cells do not match the pattern's size. `shownFolder` names the
    // folder in the messages.
    static bool LoadPattern(const std::string& directory, const std::string& shownFolder,
                            std::shared_ptr<PatternMeta>& meta, std::shared_ptr<PatternData>& pattern,
                            std::string& error);

    // Opens a screen as the app's scene and runs the app's frames; the program's exit code
    // (2, with the message on standard error, when `open` gives nothing).
    template <class Open>
    static int RunAsScene(Engine::AppShell& shell, const char* sceneName, Open open) {
        decltype(open(static_cast<std::string*>(nullptr))) screen;
        std::string error;
        Engine::SceneManager::AddToBuild(0, sceneName, [&](Engine::Scene&) { screen = open(&error); });
        Engine::SceneManager::LoadSceneImmediate(0);
        if (!screen) {
            std::fprintf(stderr, "quiltora: %s\n", error.c_str());
            shell.Shutdown();
            return 2;
        }
        const int code = shell.Run();
        screen.reset();
        shell.Shutdown();
        return code;
    }
};

}  // namespace Play
}  // namespace PixelArtCore
