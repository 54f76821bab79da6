#pragma once

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/ui/ILayoutElement.h"

namespace Engine::UI {

// Keeps its rectangle at AspectRatio (width / height):
//   WidthControlsHeight / HeightControlsWidth: one side follows the other;
//   FitInParent: the largest such rectangle inside the parent, centred;
//   EnvelopeParent: the smallest such rectangle covering the parent, centred.
class RatioFitter : public Behaviour, public ILayoutSelfController {
public:
    enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };

    RatioFitter() { SetReceivesFrameCalls(false); }

    AspectMode GetAspectMode() const { return _mode; }
    void SetAspectMode(AspectMode mode) {
        _mode = mode;
        Engine::SceneGraph::MarkChanged();
    }
    float AspectRatio() const { return _ratio; }
    void SetAspectRatio(float ratio) {
        _ratio = ratio > 0.001f ? ratio : 0.001f;
        Engine::SceneGraph::MarkChanged();
    }

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

private:
    AspectMode _mode = AspectMode::None;
    float _ratio = 1;
};

}  // namespace Engine::UI
