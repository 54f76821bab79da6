#pragma once

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/ui/ILayoutElement.h"

namespace Engine::UI {

// Sizes its own rectangle per axis to the min or preferred size of the
// layout elements on its object (a text's own size, a group's content).
class ContentSizeFitter : public Behaviour, public ILayoutSelfController {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    ContentSizeFitter() { SetReceivesFrameCalls(false); }

    FitMode HorizontalFit() const { return _horizontal; }
    FitMode VerticalFit() const { return _vertical; }
    void SetHorizontalFit(FitMode mode) {
        _horizontal = mode;
        Engine::SceneGraph::MarkChanged();
    }
    void SetVerticalFit(FitMode mode) {
        _vertical = mode;
        Engine::SceneGraph::MarkChanged();
    }

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }

private:
    void Fit(int axis);

    FitMode _horizontal = FitMode::Unconstrained;
    FitMode _vertical = FitMode::Unconstrained;
};

}  // namespace Engine::UI
