/*
 * Turns the pixel size of a canvas's target into the scale factor stored on that canvas. Apply
 * does nothing while the scaler is disabled or has no canvas beside it, so the canvas then keeps
 * the factor it has.
 */
#include "platform/engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/Canvas.h"

namespace Engine::UI {

CanvasScaler::CanvasScaler() {
    SetReceivesFrameCalls(false);
}

float CanvasScaler::ComputeScaleFactor(Vector2 target) const {
    if (_mode == ScaleMode::ConstantPixelSize) return _scaleFactor;
    // Guards the divisions below and keeps log2 away from zero and negative ratios.
    if (_referenceResolution.x <= 0 || _referenceResolution.y <= 0 || target.x <= 0 || target.y <= 0) return 1;
    float byWidth = target.x / _referenceResolution.x, byHeight = target.y / _referenceResolution.y;
    switch (_matchMode) {
        case ScreenMatchMode::Expand:
            return std::min(byWidth, byHeight);
        case ScreenMatchMode::Shrink:
            return std::max(byWidth, byHeight);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    // Ratios 2 and 0.5 at match 0.5 become logarithms 1 and -1, blend to 0 and give 2^0 = 1; a
    // plain average would give 1.25.
    return std::pow(2.0f, Mathf::LerpUnclamped(std::log2(byWidth), std::log2(byHeight), _match));
}

void CanvasScaler::Apply() {
    auto* canvas = GetComponent<Canvas>();
    if (!canvas || !IsEnabled()) return;
    canvas->SetScaleFactor(ComputeScaleFactor(canvas->TargetPixelSize()));
    canvas->SetReferencePixelsPerUnit(_referencePixelsPerUnit);
}

}  // namespace Engine::UI
