#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/controller/GameData.h"
#include "import/quantization/QuantizeHelper.h"
#include "platform/engine/core/Disposable.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/image/Image.h"
#include "platform/engine/scene/Object.h"
#include "ui/framework/ModuleComponent.h"
#include "ui/screens/pattern_settings/PatternSettingsWindowModel.h"

namespace Engine {
class GameObject;
class Texture2D;
namespace UI {
class Button;
class RatioFitter;
class RawImage;
class Slider;
class Text;
}  // namespace UI
}  // namespace Engine

namespace Game {

class SliderReleaseWatcher;

// The pattern settings window's controls: a large preview of the picture as
// a pattern (kept at the picture's aspect ratio), sliders for the grid width,
// the number of colours and the contrast with their labels, play and back,
// and an input blocker while the pattern is saved.
//
// Moving the contrast slider re-filters the preview at once; moving the size
// or colours slider updates its label, and releasing it quantizes again. The
// contrast shapes only the preview (PreviewQ.png); the pattern's cells keep
// the quantized colours. Slider ranges follow the pattern maker's limits,
// narrowed for pictures so tall or so wide that a limit would be passed.
// Main thread only; the save's continuations come back on the main thread.
class PatternSettingsWindowView final : public MetaEngine::ModuleView<PatternSettingsWindowModel> {
public:
    // Start values of the sliders (the window's layout data).
    static constexpr std::int32_t kStartSize = 60;
    static constexpr std::int32_t kStartColors = 16;
    static constexpr float kStartContrast = 0.0f;

    struct Parts {
        Engine::UI::RawImage* RawImage = nullptr;
        Engine::UI::RatioFitter* AspectRatio = nullptr;
        Engine::UI::Button* PlayButton = nullptr;
        Engine::UI::Button* BackButton = nullptr;
        Engine::UI::Slider* SizeSlider = nullptr;
        Engine::UI::Slider* ColorsAmountSlider = nullptr;
        Engine::UI::Slider* ContrastSlider = nullptr;
        Engine::UI::Text* SizeText = nullptr;
        Engine::UI::Text* ColorsText = nullptr;
        Engine::UI::Text* ContrastText = nullptr;
        Engine::GameObject* RaycastBlocker = nullptr;
    };
    // Template data.
    void SetParts(const Parts& parts);

    // The written pattern, raised once all its files are in place.
    Engine::Event<std::shared_ptr<PixelArtCore::GameData>> EventSaveClick;
    Engine::Event<> EventOnClose;
    // The files could not be written (the reason, for the log); the blocker stays until HideBlocker.
    Engine::Event<std::string> EventSaveFailed;

    // Scales and quantizes the picture at the sliders' values and shows it, contrast applied.
    void Quantize();
    // Re-filters the quantized picture with this contrast and shows it.
    void ChangeContrast(float value);
    // The play button: blocks input and writes the pattern's files.
    void Save();
    void HideBlocker();

    // Derived values, as the labels show them.
    std::int32_t GridWidth() const;
    std::int32_t GridHeight() const;
    std::int32_t ColorsAmount() const;
    float ContrastValue() const;
    static std::string SizeLabel(std::int32_t width, std::int32_t height);
    static std::string ColorsLabel(std::int32_t colors);
    static std::string ContrastLabel(float contrast);
    // The grid widths this picture allows (within the maker's limits).
    static std::pair<std::int32_t, std::int32_t> SizeRange(std::int32_t pictureWidth, std::int32_t pictureHeight);

    bool IsSaving() const { return _saving; }
    std::int32_t PatternId() const { return _patternId; }
    const Engine::Image& PreviewImage() const { return _preview; }
    const ImageQuantization::QuantizeHelper& Helper() const { return _quantizeHelper; }
    const std::shared_ptr<PixelArtCore::GameData>& CurrentGameData() const { return _gameData; }
    const Parts& GetParts() const { return _parts; }
    // Times the picture was quantized (the first preview included).
    int QuantizeCount() const { return _quantizeCount; }

protected:
    void OnStart() override;
    void OnModelSet() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void UpdateLabels();
    void ShowPreview();
    void AttachSliders();

    Parts _parts;
    Engine::WeakRef<SliderReleaseWatcher> _sizeRelease;
    Engine::WeakRef<SliderReleaseWatcher> _colorsRelease;
    ImageQuantization::QuantizeHelper _quantizeHelper;
    std::int32_t _patternId = 0;
    std::shared_ptr<Engine::Texture2D> _targetTexture;
    std::shared_ptr<PixelArtCore::GameData> _gameData;
    Engine::Image _preview;
    std::shared_ptr<Engine::Texture2D> _previewTexture;
    Engine::CompositeDisposable _buttons;
    Engine::CompositeDisposable _sliderListeners;
    bool _saving = false;
    int _quantizeCount = 0;
    std::int32_t _quantizedColors = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Game
