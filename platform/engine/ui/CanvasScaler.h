#pragma once

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Math.h"

namespace Engine::UI {

// Sets the scale factor of the canvas on the same object, once per frame
// before layout.
//   ConstantPixelSize:   the factor is ScaleFactor().
//   ScaleWithScreenSize: the factor makes the reference resolution fit the
//     target. MatchWidthOrHeight matches the width (match 0), the height
//     (match 1) or a blend in between (interpolated on a logarithmic scale,
//     so that 0.5 treats a screen twice as wide and half as tall like the
//     reference); Expand keeps the whole reference visible (the canvas is at
//     least the reference in both directions); Shrink fills the target with
//     the reference (the canvas is at most the reference in both).
class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    CanvasScaler();

    ScaleMode UiScaleMode() const { return _mode; }
    void SetUiScaleMode(ScaleMode mode) { _mode = mode; }
    Vector2 ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(Vector2 resolution) { _referenceResolution = resolution; }
    ScreenMatchMode GetScreenMatchMode() const { return _matchMode; }
    void SetScreenMatchMode(ScreenMatchMode mode) { _matchMode = mode; }
    float MatchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float match) { _match = Mathf::Clamp01(match); }
    float ScaleFactor() const { return _scaleFactor; }
    void SetScaleFactor(float factor) { _scaleFactor = factor; }
    float ReferencePixelsPerUnit() const { return _referencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float value) { _referencePixelsPerUnit = value; }

    // The factor for a target of this pixel size.
    float ComputeScaleFactor(Vector2 targetPixels) const;
    // Writes the factor into the canvas; called by the canvas update.
    void Apply();

private:
    ScaleMode _mode = ScaleMode::ConstantPixelSize;
    ScreenMatchMode _matchMode = ScreenMatchMode::MatchWidthOrHeight;
    Vector2 _referenceResolution{800, 600};
    float _match = 0;
    float _scaleFactor = 1;
    float _referencePixelsPerUnit = 100;
};

}  // namespace Engine::UI
