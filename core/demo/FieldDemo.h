#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/patterns/PatternData.h"
#include "core/patterns/PatternMeta.h"
#include "core/patterns/PixelData.h"
#include "core/patterns/ProgressData.h"
#include "platform/engine/scene/Math.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class AppShell;
class Camera;
class GameObject;
class Texture2D;
namespace UI {
class GraphicRaycaster;
class RawImage;
class Text;
}  // namespace UI
}  // namespace Engine

namespace PixelArtCore {
class EffectsPool;
namespace Components {
class NumericalTextureComponent;
class ProgressTextureComponent;
class ZoomAndMoveComponent;
}  // namespace Components
namespace Views {
class PaletteColorView;
}

namespace Demo {

// A pattern folder on a bare field: the overlays, zoom and pan, and a palette
// that selects colours, so the field can be tried by hand. A press on a cell that
// needs the selected colour stitches it (in memory only; nothing is written).
class FieldDemo {
public:
    enum class StartZoom { Default, Out, Transition, In };
    struct Settings {
        std::string PatternFolder;  // DIR/Patterns/N
        StartZoom Zoom = StartZoom::Default;
        std::int32_t Color = 0;  // selected at start; -1 for none
    };

    static constexpr const char* kUsage =
        "  --field-demo DIR/Patterns/N     open a pattern folder on a bare field (overlays, zoom, palette)\n"
        "  --field-zoom out|transition|in  start zoomed out, at the transition scale or fully in\n"
        "  --field-color N                 start with colour N selected (1 = first, 0 = none)\n";

    // Reads "--field-demo DIR [--field-zoom out|transition|in] [--field-color N]" from the
    // arguments. False when --field-demo is absent; a bad value sets `error`.
    static bool ParseArguments(const std::vector<std::string>& arguments, Settings& settings, std::string* error);
    // The same for the program's main: removes the demo's arguments from `arguments`.
    // False (with `error`) for a bad value; `settings` is set only when --field-demo was given.
    static bool TakeArguments(std::vector<std::string>& arguments, std::optional<Settings>& settings,
                              std::string& error);
    // Opens the demo as the app's scene and runs the app's frames; the program's exit code.
    static int Run(Engine::AppShell& shell, const Settings& settings);

    // Builds the field in the active scene. Nothing (and `error`) for a folder that holds no pattern.
    static std::unique_ptr<FieldDemo> Open(const Settings& settings, std::string* error);
    ~FieldDemo();
    FieldDemo(const FieldDemo&) = delete;
    FieldDemo& operator=(const FieldDemo&) = delete;

    void SelectColor(std::int32_t colorId);
    // Jumps to a zoom at once (the start zooms of the headless screenshots).
    void ZoomTo(StartZoom zoom);

    Components::ZoomAndMoveComponent* Zoom() const;
    const PatternData& Pattern() const { return *_pattern; }
    const ProgressData& Progress() const { return *_progress; }
    std::int32_t SelectedColor() const { return _selected; }
    Engine::GameObject* Root() const { return _root.Get(); }

private:
    FieldDemo() = default;
    void Build(const std::shared_ptr<Engine::Texture2D>& preview);
    bool AcceptsPress(Engine::Vector2 cell) const;
    void Stitch(const std::vector<Engine::Vector2>& cells);
    void OnZoom(float fraction);
    void ShowPercent();

    std::shared_ptr<PatternMeta> _meta;
    std::shared_ptr<PatternData> _pattern;
    std::shared_ptr<ProgressData> _progress;
    std::int32_t _selected = -1;
    std::int32_t _filled = 0, _toFill = 0;

    Engine::WeakRef<Engine::GameObject> _root;
    Engine::WeakRef<Engine::Camera> _camera;
    Engine::WeakRef<Engine::UI::GraphicRaycaster> _raycaster;
    Engine::WeakRef<Engine::UI::RawImage> _numbers;
    Engine::WeakRef<Engine::UI::RawImage> _preview;
    Engine::WeakRef<Engine::UI::Text> _title;
    Engine::WeakRef<Components::ZoomAndMoveComponent> _zoom;
    Engine::WeakRef<Components::NumericalTextureComponent> _numbersComponent;
    Engine::WeakRef<Components::ProgressTextureComponent> _progressComponent;
    Engine::WeakRef<EffectsPool> _effects;
    Engine::WeakRef<Engine::GameObject> _effectLayer;
    std::vector<Engine::WeakRef<Views::PaletteColorView>> _palette;
};

}  // namespace Demo
}  // namespace PixelArtCore
