#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/patterns/PatternData.h"
#include "core/patterns/PatternMeta.h"
#include "core/patterns/ProgressData.h"
#include "core/play/PlayLayout.h"
#include "platform/engine/core/Disposable.h"
#include "platform/engine/scene/Math.h"
#include "platform/engine/scene/Object.h"
#include "platform/tween/Tween.h"

namespace Engine {
class AppShell;
class Camera;
class GameObject;
class RectTransform;
class Texture2D;
class Transform;
namespace UI {
class Button;
class GraphicRaycaster;
class Toggle;
}  // namespace UI
}  // namespace Engine

namespace PixelArtCore {
namespace Components {
class ZoomAndMoveComponent;
}
namespace Controllers {
class PixelArtController;
}
namespace Views {
class PaletteColorView;
}

namespace Play {

// A pattern folder on the full game field: the coloring controller with the
// palette, the eraser, the percentage, the mistakes counter, the bomb and hint
// buttons (not counted here), clean-all and finish, easy mode and the
// zoom-fullscreen button. Progress is saved the way the game saves it: every
// 20 changed cells, at completion and on leaving (quit, pause, focus lost), into
// the folder the pattern came from. A landscape canvas puts the palette beside
// the field; Escape goes back. Main thread only.
class PlayScreen {
public:
    enum class Layout {
        Full,       // the game screen
        FieldOnly,  // the field over the whole screen, no panels (headless tools)
    };
    struct Settings {
        std::string PatternFolder;  // DIR/Patterns/N
        Layout Screen = Layout::Full;
    };

    // The bomb size setting of the screen.
    static constexpr std::int32_t kMinBombSize = 1;
    static constexpr std::int32_t kMaxBombSize = 9;
    static constexpr std::int32_t kDefaultBombSize = 5;

    static constexpr const char* kUsage =
        "  --play-pattern DIR/Patterns/N  play a pattern folder on the full game field, saving its progress\n";

    // Takes "--play-pattern DIR" out of the arguments. False (with `error`) for a missing folder
    // argument; `settings` is set only when --play-pattern was given.
    static bool TakeArguments(std::vector<std::string>& arguments, std::optional<Settings>& settings,
                              std::string& error);
    // Opens the screen as the app's scene and runs the app's frames; the program's exit code.
    static int Run(Engine::AppShell& shell, const Settings& settings);

    // Reads the pattern folder and builds the screen in the active scene; the persistent data
    // folder becomes DIR, so progress goes back where it came from. Nothing (and `error`) when
    // the folder holds no playable pattern.
    static std::unique_ptr<PlayScreen> Open(const Settings& settings, std::string* error);
    ~PlayScreen();
    PlayScreen(const PlayScreen&) = delete;
    PlayScreen& operator=(const PlayScreen&) = delete;

    Controllers::PixelArtController* Controller() const;
    Components::ZoomAndMoveComponent* Zoom() const;
    Engine::Camera* Camera() const;
    Engine::GameObject* Root() const { return _root.Get(); }
    // The palette button of a colour (for scripted players), or nothing.
    Views::PaletteColorView* PaletteView(std::int32_t colorId) const;
    Engine::UI::Button* BombButton() const { return _bombButton.Get(); }
    Engine::UI::Button* HintButton() const { return _hintButton.Get(); }
    bool CompleteShown() const;

    // Leaving the screen (Escape, a phone's back button). Unset, the program ends.
    std::function<void()> OnBack;
    void Back();
    // Whether the palette stands beside the field (a landscape window).
    bool PaletteBeside() const { return _layout.Landscape; }

    const std::shared_ptr<PatternMeta>& Meta() const { return _meta; }
    const std::shared_ptr<PatternData>& Pattern() const { return _pattern; }
    const std::shared_ptr<ProgressData>& Progress() const { return _progress; }

private:
    PlayScreen() = default;
    void Build(Layout layout);
    void BuildHeader(Engine::Transform* ui, float height);
    void BuildBottomPanel(Engine::Transform* main);
    void ShowComplete();
    void Arrange();
    void OnFrame();

    std::shared_ptr<PatternMeta> _meta;
    std::shared_ptr<PatternData> _pattern;
    std::shared_ptr<ProgressData> _progress;
    std::shared_ptr<Engine::Texture2D> _picture;

    Engine::WeakRef<Engine::GameObject> _root;
    Engine::WeakRef<Engine::Camera> _camera;
    Engine::WeakRef<Engine::UI::GraphicRaycaster> _raycaster;
    Engine::WeakRef<Controllers::PixelArtController> _controller;
    Engine::WeakRef<Components::ZoomAndMoveComponent> _zoom;
    Engine::WeakRef<Engine::UI::Button> _bombButton;
    Engine::WeakRef<Engine::UI::Button> _hintButton;
    Engine::WeakRef<Engine::GameObject> _complete;
    Engine::CompositeDisposable _subscriptions;
    std::vector<Platform::TweenPtr> _tweens;

    // Filled while building, handed to the controller.
    struct Scene;
    std::unique_ptr<Scene> _scene;
    struct LayoutRefs;
    std::unique_ptr<LayoutRefs> _layoutRefs;
    PlayLayout::Result _layout;
    Engine::Vector2 _canvasSize;
};

}  // namespace Play
}  // namespace PixelArtCore
