/*
 * Turns the source picture into a small grid of colors and keeps a preview of it in step with
 * three sliders. Quantize reduces the source picture, ChangeContrast builds the preview from that
 * result, and ShowPreview puts it on screen. Contrast therefore follows the finger, while size and
 * colors only change their labels until the slider is released. Save hands over the preview and
 * the quantize result, and its outcome leaves through events. SetParts has to come before the
 * model, because OnModelSet reads the sliders and fills the labels.
 */
#include "ui/screens/pattern_settings/PatternSettingsWindowView.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "import/PatternMaker.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/ui/RatioFitter.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/engine/ui/widgets/Slider.h"
#include "ui/screens/pattern_settings/SliderReleaseWatcher.h"

namespace Game {

using ImageQuantization::PatternMaker;

// A missing slider is allowed: the getters then fall back to the start values.
void PatternSettingsWindowView::SetParts(const Parts& parts) {
    _parts = parts;
    _sizeRelease = parts.SizeSlider ? parts.SizeSlider->GetGameObject()->GetComponent<SliderReleaseWatcher>() : nullptr;
    _colorsRelease =
        parts.ColorsAmountSlider ? parts.ColorsAmountSlider->GetGameObject()->GetComponent<SliderReleaseWatcher>() : nullptr;
    if (_parts.SizeSlider) {
        _parts.SizeSlider->SetWholeNumbers(true);
        _parts.SizeSlider->SetRange(static_cast<float>(PatternMaker::kMinSize), static_cast<float>(PatternMaker::kMaxSize));
        _parts.SizeSlider->SetValueWithoutNotify(static_cast<float>(kStartSize));
    }
    if (_parts.ColorsAmountSlider) {
        _parts.ColorsAmountSlider->SetWholeNumbers(true);
        _parts.ColorsAmountSlider->SetRange(static_cast<float>(PatternMaker::kMinColors),
                                            static_cast<float>(PatternMaker::kMaxColors));
        _parts.ColorsAmountSlider->SetValueWithoutNotify(static_cast<float>(kStartColors));
    }
    if (_parts.ContrastSlider) {
        _parts.ContrastSlider->SetWholeNumbers(true);
        _parts.ContrastSlider->SetRange(PatternMaker::kMinContrast, PatternMaker::kMaxContrast);
        _parts.ContrastSlider->SetValueWithoutNotify(kStartContrast);
    }
    if (_parts.RaycastBlocker) _parts.RaycastBlocker->SetActive(false);
}

void PatternSettingsWindowView::OnStart() {
    if (!_gameData) _gameData = std::make_shared<PixelArtCore::GameData>();
}

// Tries each width from kMinSize to kMaxSize and keeps the smallest and largest whose grid has at
// least one row and no more than kMaxCells cells. A low of 0 marks that none was found; then both
// ends are kMinSize, which pins the slider to a single value.
std::pair<std::int32_t, std::int32_t> PatternSettingsWindowView::SizeRange(std::int32_t pictureWidth,
                                                                           std::int32_t pictureHeight) {
    std::int32_t low = 0, high = 0;
    for (std::int32_t size = PatternMaker::kMinSize; size <= PatternMaker::kMaxSize; ++size) {
        const std::int32_t height = PatternMaker::GridHeight(size, pictureWidth, pictureHeight);
        // The product is taken in 64 bits so that a very tall grid can't overflow it before the
        // comparison.
        if (height < 1 || static_cast<std::int64_t>(size) * height > PatternMaker::kMaxCells) continue;
        if (low == 0) low = size;
        high = size;
    }
    if (low == 0) return {PatternMaker::kMinSize, PatternMaker::kMinSize};
    return {low, high};
}

void PatternSettingsWindowView::OnModelSet() {
    // The model may arrive before OnStart, so whichever runs first makes the GameData and the
    // other keeps it.
    if (!_gameData) _gameData = std::make_shared<PixelArtCore::GameData>();
    if (_parts.PlayButton) _buttons.Add(_parts.PlayButton->EventOnClick.Subscribe([this] { Save(); }));
    if (_parts.BackButton) _buttons.Add(_parts.BackButton->EventOnClick.Subscribe([this] { EventOnClose.Invoke(); }));

    _patternId = _model ? _model->PatternId : 0;
    _targetTexture = _model ? _model->PatternTexture : nullptr;
    _gameData->TargetTexture = _targetTexture;
    if (_targetTexture && _parts.SizeSlider) {
        const auto [low, high] = SizeRange(_targetTexture->Width(), _targetTexture->Height());
        // Read before SetRange, so the clamp below works on the value from before the range
        // changed. It survives when it fits: with a range of 20 to 150, 80 stays and 180 becomes
        // 150.
        const float value = _parts.SizeSlider->Value();
        _parts.SizeSlider->SetRange(static_cast<float>(low), static_cast<float>(high));
        _parts.SizeSlider->SetValueWithoutNotify(std::clamp(value, static_cast<float>(low), static_cast<float>(high)));
    }
    // The height check guards the division, and the casts keep the fraction: 400 by 300 gives
    // 1.33, not 1.
    if (_targetTexture && _parts.AspectRatio && _targetTexture->Height() > 0) {
        _parts.AspectRatio->SetAspectRatio(static_cast<float>(_targetTexture->Width()) /
                                           static_cast<float>(_targetTexture->Height()));
    }
    UpdateLabels();
    Quantize();
    if (IsActiveAndEnabled()) AttachSliders();
}

void PatternSettingsWindowView::OnEnable() {
    ModuleView::OnEnable();
    if (_setupConfirmed) AttachSliders();
}

void PatternSettingsWindowView::OnDisable() {
    _sliderListeners.Clear();
    ModuleView::OnDisable();
}

void PatternSettingsWindowView::OnDestroy() {
    // Expires the weak pointers held by a save still under way, so that its callbacks return
    // before touching this view.
    _alive.reset();
    _sliderListeners.Dispose();
    _buttons.Dispose();
    ModuleView::OnDestroy();
}

void PatternSettingsWindowView::AttachSliders() {
    // Both OnModelSet and OnEnable come here, so the old listeners go first; otherwise one slider
    // move would be handled twice.
    _sliderListeners.Clear();
    if (_parts.ContrastSlider)
        _sliderListeners.Add(_parts.ContrastSlider->EventOnValueChanged.Subscribe([this](float value) { ChangeContrast(value); }));
    if (_parts.SizeSlider)
        _sliderListeners.Add(_parts.SizeSlider->EventOnValueChanged.Subscribe([this](float) { UpdateLabels(); }));
    if (_parts.ColorsAmountSlider)
        _sliderListeners.Add(_parts.ColorsAmountSlider->EventOnValueChanged.Subscribe([this](float) { UpdateLabels(); }));
    // A released slider quantizes again only when its value changed since the last run.
    auto requantize = [this] {
        if (_saving) return;
        if (GridWidth() != _quantizeHelper.GetWidth() || GridHeight() != _quantizeHelper.GetHeight() ||
            ColorsAmount() != _quantizedColors)
            Quantize();
    };
    if (SliderReleaseWatcher* watcher = _sizeRelease.Get()) _sliderListeners.Add(watcher->EventOnRelease.Subscribe(requantize));
    if (SliderReleaseWatcher* watcher = _colorsRelease.Get())
        _sliderListeners.Add(watcher->EventOnRelease.Subscribe(requantize));
}

std::int32_t PatternSettingsWindowView::GridWidth() const {
    return _parts.SizeSlider ? static_cast<std::int32_t>(_parts.SizeSlider->Value()) : kStartSize;
}

std::int32_t PatternSettingsWindowView::GridHeight() const {
    if (!_targetTexture) return 0;
    return PatternMaker::GridHeight(GridWidth(), _targetTexture->Width(), _targetTexture->Height());
}

std::int32_t PatternSettingsWindowView::ColorsAmount() const {
    return _parts.ColorsAmountSlider ? static_cast<std::int32_t>(_parts.ColorsAmountSlider->Value()) : kStartColors;
}

float PatternSettingsWindowView::ContrastValue() const {
    return _parts.ContrastSlider ? _parts.ContrastSlider->Value() : kStartContrast;
}

std::string PatternSettingsWindowView::SizeLabel(std::int32_t width, std::int32_t height) {
    return "Size: " + std::to_string(width) + "x" + std::to_string(height);
}

std::string PatternSettingsWindowView::ColorsLabel(std::int32_t colors) {
    return "Colors: " + std::to_string(colors);
}

std::string PatternSettingsWindowView::ContrastLabel(float contrast) {
    // -0.0f equals 0.0f in the comparison, so the assignment drops the sign that to_chars would
    // print.
    if (contrast == 0.0f) contrast = 0.0f;  // no "-0"
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, contrast);  // the shortest form that reads back
    // to_chars writes no terminating zero, so result.ptr marks the end: 5.0 gives "Contrast: 5".
    // The controller's ReportState cuts at the first space, so the only space must stay right
    // before the number.
    return "Contrast: " + std::string(text, result.ptr);
}

void PatternSettingsWindowView::UpdateLabels() {
    if (_parts.SizeText) _parts.SizeText->SetText(SizeLabel(GridWidth(), GridHeight()));
    if (_parts.ColorsText) _parts.ColorsText->SetText(ColorsLabel(ColorsAmount()));
    if (_parts.ContrastText) _parts.ContrastText->SetText(ContrastLabel(ContrastValue()));
}

void PatternSettingsWindowView::Quantize() {
    if (!_targetTexture) return;
    _quantizeHelper.Quantize(_targetTexture->GetImage(), ColorsAmount(), GridWidth(), GridHeight());
    // Recorded for the release check in AttachSliders, which takes the grid size from the helper
    // but the color count from here.
    _quantizedColors = ColorsAmount();
    ++_quantizeCount;
    UpdateLabels();
    // The slider's contrast has to be applied again to the new grid; this also rebuilds the
    // preview and shows it.
    ChangeContrast(ContrastValue());
}

void PatternSettingsWindowView::ChangeContrast(float value) {
    if (_parts.ContrastText) _parts.ContrastText->SetText(ContrastLabel(value));
    // Starts from the quantize result and not from the last preview, so moving the slider back and
    // forth doesn't pile contrast upon contrast.
    _preview = PatternMaker::ContrastPreview(_quantizeHelper, value);
    ShowPreview();
}

void PatternSettingsWindowView::ShowPreview() {
    if (_preview.Empty()) return;
    // One texture while the size stays; a new one when the grid changes.
    if (!_previewTexture || _previewTexture->Width() != _preview.width || _previewTexture->Height() != _preview.height) {
        _previewTexture = Engine::Texture2D::FromImage(_preview);
        _previewTexture->SetFilterMode(Engine::FilterMode::Point);
        _previewTexture->SetName("PatternPreview");
    } else {
        // The sizes are equal here, so the pixels can be replaced whole; Apply then makes the
        // change take effect in the texture.
        _previewTexture->MutableImage().pixels = _preview.pixels;
        _previewTexture->Apply();
    }
    if (_parts.RawImage) _parts.RawImage->SetTexture(_previewTexture);
}

void PatternSettingsWindowView::Save() {
    // A second tap or an empty preview does nothing. The flag stays set after a successful save,
    // since HideBlocker is what clears it, so the pattern can't be saved again while the window
    // closes.
    if (_saving || _preview.Empty()) return;
    _saving = true;
    if (_parts.RaycastBlocker) _parts.RaycastBlocker->SetActive(true);
    std::weak_ptr<bool> alive = _alive;
    auto gameData = _gameData;
    PatternMaker::Save(
        _patternId, _preview, _quantizeHelper,
        [this, alive, gameData](const ImageQuantization::MadePattern& made) {
            if (alive.expired()) return;
            gameData->TargetMeta = made.Meta;
            gameData->TargetData = made.Data;
            gameData->TargetProgressData = made.Progress;
            // The event goes last, because its listeners read the fields filled just above.
            EventSaveClick.Invoke(gameData);
        },
        [this, alive](const std::string& error) {
            if (alive.expired()) return;
            EventSaveFailed.Invoke(error);
        });
}

// Needed after a failed save: the error callback itself leaves the flag and the cover as they are.
void PatternSettingsWindowView::HideBlocker() {
    _saving = false;
    if (_parts.RaycastBlocker) _parts.RaycastBlocker->SetActive(false);
}

}  // namespace Game
