#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/boosters/MistakesList.h"
#include "core/controller/BoosterType.h"
#include "core/controller/ColorState.h"
#include "core/controller/GameData.h"
#include "core/controller/ProgressWriter.h"
#include "core/effects/EffectsPool.h"
#include "core/patterns/CellPosition.h"
#include "core/patterns/PatternData.h"
#include "core/patterns/PatternMeta.h"
#include "core/patterns/PixelData.h"
#include "core/patterns/ProgressData.h"
#include "platform/engine/core/Disposable.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Math.h"
#include "platform/engine/scene/Object.h"
#include "platform/tasks/RoutineRunner.h"
#include "platform/tasks/TaskPool.h"

namespace Engine {
class Camera;
class GameObject;
class RectTransform;
class Transform;
namespace UI {
class BaseRaycaster;
class Button;
class Graphic;
class Image;
class RawImage;
class Slider;
class Text;
class Toggle;
}  // namespace UI
}  // namespace Engine

namespace PixelArtCore::Components {
class NumericalTextureComponent;
class ProgressTextureComponent;
class ZoomAndMoveComponent;
}  // namespace PixelArtCore::Components

namespace PixelArtCore::Views {
class PaletteColorView;
}

namespace PixelArtCore::Controllers {

// The heart of the game screen. Given a pattern, its progress and its picture it
// lays out the field and the palette, counts what is left per colour (on a
// worker), turns the input's taps and drags into cell changes, keeps the progress
// record, the overlays, the palette marks, the percentage and the mistakes up to
// date, saves every 20 changed cells and announces the finished pattern once.
// Saves take a snapshot on the main thread and write it on a worker, in order;
// leaving, pausing or quitting waits for them (SaveProgress).
// The boosters (bomb, eraser, clean-all, finish, hint) work through the same paths.
//
// Paint input is ignored until the counting job of the open pattern has finished,
// so the counters and the mistakes list are only ever touched by one thread.
class PixelArtController : public Engine::Behaviour {
public:
    static constexpr const char* kMistakesFormat = "MISTAKES: {0}";
    static constexpr const char* kProgressFormat = "{0}<size=40>%</size>";
    static constexpr const char* kEffectKey = "EffectKey";
    static constexpr std::int32_t kMaxAnimations = 12;
    static constexpr float kPreciseGrid = 0.4f;
    static constexpr float kZoomStart = 0.6f;
    static constexpr float kMaxAlpha = 0.3f;
    static constexpr std::int32_t kSaveFrequency = 20;
    static inline const std::string kTransparent = "_Transparent";

    // Scene references; any of them may be absent.
    struct Parts {
        Engine::UI::Slider* BombSizeSlider = nullptr;
        std::vector<Engine::UI::Button*> CleanerBoosterButtons;
        std::vector<Engine::UI::Button*> CleanerAllBoosterButtons;
        std::vector<Engine::UI::Button*> FinishBoosterButtons;
        std::vector<std::shared_ptr<Engine::Sprite>> NumbersAtlas;  // index = colour id
        Engine::UI::Text* CurrentProgressTxt = nullptr;
        Engine::Transform* EffectContainer = nullptr;
        Engine::RectTransform* CellContainer = nullptr;
        Components::ZoomAndMoveComponent* ZoomAndMoveComponent = nullptr;
        Components::NumericalTextureComponent* NumericalTextureComponent = nullptr;
        Components::ProgressTextureComponent* ProgressTextureComponent = nullptr;
        PixelArtCore::EffectsPool* Effects = nullptr;
        Engine::UI::Graphic* NumericGraphic = nullptr;
        Engine::UI::RawImage* ColoredTexture = nullptr;
        Engine::UI::RawImage* ColoredTextureStitches = nullptr;
        Engine::GameObject* ObjMistakes = nullptr;
        Engine::UI::Text* TxtMistakes = nullptr;
        Engine::RectTransform* MainContainer = nullptr;
        Engine::RectTransform* GameFieldContainer = nullptr;
        Engine::RectTransform* BottomContainer = nullptr;
        Engine::GameObject* ColorViewPrefab = nullptr;  // carries a PaletteColorView
        Engine::Transform* PaletteContainer = nullptr;
        Views::PaletteColorView* Cleaner = nullptr;
        Engine::UI::Image* ImgZoomFullscreen = nullptr;
        std::shared_ptr<Engine::Sprite> ZoomFullscreenOut;
        std::shared_ptr<Engine::Sprite> ZoomFullscreenIn;
        Engine::UI::Toggle* EasyModToggle = nullptr;
        Engine::UI::Graphic* BombImage = nullptr;
        Engine::Color SelectedColor{1, 0.55f, 0.3f, 1};
        Engine::Color DefaultColor = Engine::Color::White();
        Engine::UI::Slider* ProgressSlider = nullptr;
    };

    // Settings.
    bool EasyMode = false;
    bool EnableStitchEffect = true;

    // At every colour selection, the eraser's included.
    Engine::Event<> EventOnChangeColor;
    // True when the bomb is armed, false when it goes off or is disarmed.
    Engine::Event<bool> EventOnBombUsedColor;
    // Once per opened pattern, after the completed progress was written.
    Engine::Event<std::shared_ptr<GameData>> EventPatternComplete;
    // On the main thread when a progress write fails; once per run of failures (again only
    // after a write has succeeded in between), so a full or read-only disk is told once.
    Engine::Event<> EventProgressSaveFailed;

    PixelArtController() = default;
    PixelArtController(const PixelArtController&) = delete;
    ~PixelArtController() override;

    void Setup(const Parts& parts);

    // Opens a pattern. The records are kept and the progress is changed in place.
    void SetData(std::shared_ptr<Engine::Texture2D> texture, std::shared_ptr<PatternMeta> meta,
                 std::shared_ptr<PatternData> patternData, std::shared_ptr<ProgressData> progressData,
                 Engine::Camera* camera, Engine::UI::BaseRaycaster* raycaster);

    // Palette buttons pass their index, the eraser -1.
    void SetCurrentColor(std::int32_t colorId);
    void ChangeEasyMode(bool isOn);

    // The input's hooks, in cell units.
    bool CheckTapHit(Engine::Vector2 position);
    void DrawPixel(Engine::Vector2 position);
    void DraggingPixels(const std::vector<Engine::Vector2>& positions);
    void OnZoom(float fraction);
    CellPosition GetLastCell() const;

    // Boosters, hint and mistakes.
    void OnBombBoosterClick();
    void OnHintClick();
    void OnCleanerBoosterClick();
    void OnCleanerAllBoosterClick();
    void OnFinishBoosterClick();
    void MoveToLastMistake();
    void UnStitchSeveral(std::size_t amount);

    void BoostDraw(std::vector<PixelData> requests);
    void ProcessDrawnPixels(std::vector<PixelData> requests);

    // The bomb size: the slider's value truncated, or the size set here without a slider.
    std::int32_t BombBoosterSize() const;
    void SetBombBoosterSize(std::int32_t size);

    // State, for the game window, the tool and tests.
    bool TaskCompleted() const { return _taskCompleted; }
    bool GameCompleted() const { return _gameCompleted; }
    BoosterType Booster() const { return _boosterType; }
    std::int32_t CurrentColorId() const { return _currentColorId; }
    std::int32_t SelectedColorId() const { return _selectedColorId; }
    std::int32_t PixelsToDraw() const { return _pixelsToDraw; }
    std::int32_t CorrectPixels() const { return _correctPixels2; }
    std::int32_t Percents() const { return _progressData ? _progressData->Percents : 0; }
    std::int32_t ChangesAmount() const { return _changesAmount; }
    std::int32_t LastPixelId() const { return _lastPixelId; }
    const std::map<std::int32_t, ColorState>& ColorsStates() const { return _colorsStates; }
    const std::vector<PixelData>& WrongPixelsPositions() const { return _wrongPixelsPositions.Entries(); }
    std::optional<PixelData> LastMistake() const { return _wrongPixelsPositions.LastMistake(); }
    CellPosition LastWrongPixel() const { return _lastWrongPixel; }
    // The cell of the latest fly-to (colour change, hint, last mistake), if any.
    std::optional<CellPosition> LastFlyCell() const { return _lastFlyCell; }
    // Writes of Progress.json that have finished, and raises of EventPatternComplete.
    std::int32_t ProgressWrites() const { return _progressWriter.Writes(); }
    std::int32_t CompletedCount() const { return _completedCount; }
    // The palette views of the open pattern, index = colour id.
    std::vector<Views::PaletteColorView*> PaletteColors() const;
    const std::shared_ptr<PatternMeta>& Meta() const { return _patternMeta; }
    const std::shared_ptr<PatternData>& Pattern() const { return _patternData; }
    const std::shared_ptr<ProgressData>& Progress() const { return _progressData; }

    // Writes the changes not yet saved (the 20-cell rule saves during play) and waits until
    // every save asked so far is on disk. Runs when the controller is disabled or destroyed,
    // when the app is paused or loses focus, and by hosts that end without destroying it.
    void SaveProgress();

    // The folder the progress and Complete.jpg are written to.
    std::string PatternDirectory() const;
    std::string ProgressPath() const;
    // Queues a write of the progress; `written` runs after the failure watch.
    void SaveProgressData(ProgressWriter::Written written = {});
    void OnProgressWritten(bool ok);
    // The finished picture written as Complete.jpg: each cell a square of its
    // stitched colour on the cloth colour, 10, 8 or 5 pixels wide by pattern width.
    static Engine::Image CompletePicture(const PatternData& pattern, const ProgressData& progress);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // What the counting job fills; only the main thread reads it, after Completed.
    struct CountResult {
        std::map<std::int32_t, ColorState> States;
        std::int32_t PixelsToDraw = 0;
        std::int32_t CorrectPixels = 0;
        std::vector<PixelData> Mistakes;
        std::atomic<bool> Completed{false};
    };

    static void CountCells(const PatternData& pattern, const std::vector<std::int32_t>& progress, CountResult& out);

    void UpdatePatternTextures();
    void CreatePalette(const std::vector<Engine::Color32>& palette);
    Engine::Routine InitData();
    void StartInit();
    void ReleaseInit();
    void SubscribeInput();
    void UnsubscribeInput();

    void SetCorrectPixels(std::int32_t value);
    void ShowPercents(std::int32_t percents, bool formatted);
    void ColorChanged(std::int32_t colorId);
    void ColorAmountUpdated(std::int32_t colorId, std::int32_t increment);
    void UpdateData(const std::vector<PixelData>& changed);
    void CheckProgress();
    void WriteCompletePicture();
    void ShowStitchEffect(const std::vector<PixelData>& pixels, bool inAnim);
    void ColorDoneMark(std::int32_t colorId, bool done);

    void BombDraw(CellPosition centre);
    void DisarmBomb();
    void WrongOneDrawn(const PixelData& pixel);
    void WrongOneCleared(const PixelData& pixel);
    void WrongPixel(const std::optional<PixelData>& lastMistake);
    void UpdateMistakes();

    // The cell under the screen centre, in cell units.
    Engine::Vector2 ScreenCentreCell() const;
    // Among the cells of `colorId` that do not hold it yet, the nearest to q.
    std::optional<CellPosition> NearestCellNeeding(std::int32_t colorId, Engine::Vector2 q) const;
    void MoveToCell(CellPosition cell);
    void MoveToSelectedColor(CellPosition cell);

    std::int32_t PatternColor(std::int32_t index) const;
    std::int32_t ProgressColor(std::int32_t index) const;
    std::int32_t CellCount() const;
    bool IsNotDone(std::int32_t colorId) const;

    // Scene references.
    Engine::WeakRef<Engine::UI::Slider> _bombSizeSlider;
    std::vector<Engine::WeakRef<Engine::UI::Button>> _cleanerBoosterButtons;
    std::vector<Engine::WeakRef<Engine::UI::Button>> _cleanerAllBoosterButtons;
    std::vector<Engine::WeakRef<Engine::UI::Button>> _finishBoosterButtons;
    std::vector<std::shared_ptr<Engine::Sprite>> _numbersAtlas;
    Engine::WeakRef<Engine::UI::Text> _currentProgressTxt;
    Engine::WeakRef<Engine::Transform> _effectContainer;
    Engine::WeakRef<Engine::RectTransform> _cellContainer;
    Engine::WeakRef<Components::ZoomAndMoveComponent> _zoomAndMoveComponent;
    Engine::WeakRef<Components::NumericalTextureComponent> _numericalTextureComponent;
    Engine::WeakRef<Components::ProgressTextureComponent> _progressTextureComponent;
    Engine::WeakRef<PixelArtCore::EffectsPool> _effectsPool;
    Engine::WeakRef<Engine::UI::Graphic> _numericGraphic;
    Engine::WeakRef<Engine::UI::RawImage> _coloredTexture;
    Engine::WeakRef<Engine::UI::RawImage> _coloredTextureStitches;
    Engine::WeakRef<Engine::GameObject> _objMistakes;
    Engine::WeakRef<Engine::UI::Text> _txtMistakes;
    Engine::WeakRef<Engine::RectTransform> _mainContainer;
    Engine::WeakRef<Engine::RectTransform> _gameFieldContainer;
    Engine::WeakRef<Engine::RectTransform> _bottomContainer;
    Engine::WeakRef<Engine::GameObject> _colorViewPrefab;
    Engine::WeakRef<Engine::Transform> _paletteContainer;
    Engine::WeakRef<Views::PaletteColorView> _cleaner;
    Engine::WeakRef<Engine::UI::Image> _imgZoomFullscreen;
    std::shared_ptr<Engine::Sprite> _zoomFullscreenOut;
    std::shared_ptr<Engine::Sprite> _zoomFullscreenIn;
    Engine::WeakRef<Engine::UI::Toggle> _easyModToggle;
    Engine::WeakRef<Engine::UI::Graphic> _bombImage;
    Engine::Color _selectedColor;
    Engine::Color _defaultColor;
    Engine::WeakRef<Engine::UI::Slider> _progressSlider;

    // State.
    std::vector<Engine::WeakRef<Views::PaletteColorView>> _paletteColors;  // index = colour id
    CellPosition _lastWrongPixel;
    std::shared_ptr<PatternMeta> _patternMeta;
    std::shared_ptr<PatternData> _patternData;
    std::shared_ptr<ProgressData> _progressData;
    std::shared_ptr<Engine::Texture2D> _texture;
    std::shared_ptr<Engine::CompletionFlag> _tasks;
    std::shared_ptr<CountResult> _countResult;
    Engine::WeakRef<Engine::Camera> _camera;
    Engine::UI::BaseRaycaster* _raycaster = nullptr;
    std::map<std::int32_t, ColorState> _colorsStates;
    Boosters::MistakesList _wrongPixelsPositions;
    BoosterType _boosterType = BoosterType::None;
    std::int32_t _lastPixelId = -1;
    std::int32_t _pixelsToDraw = 0;
    std::int32_t _correctPixels2 = 0;
    std::int32_t _currentColorId = 0;
    std::int32_t _changesAmount = 0;
    bool _unsavedChanges = false;  // cells changed since the last write of any kind
    std::int32_t _selectedColorId = 0;
    std::int32_t _bombSize = 3;
    bool _gameCompleted = false;
    bool _taskCompleted = false;
    bool _initPending = false;  // a pattern is open whose counting has not finished
    std::optional<CellPosition> _lastFlyCell;
    std::int32_t _completedCount = 0;
    bool _saveFailing = false;  // the latest write failed and the failure was announced

    // Progress is written on a worker, in order (see ProgressWriter).
    ProgressWriter _progressWriter;
    Engine::RoutineRunner _routines;
    Engine::CompositeDisposable _subscriptions;
};

}  // namespace PixelArtCore::Controllers
