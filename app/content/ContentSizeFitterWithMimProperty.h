#pragma once

#include "platform/engine/scene/Component.h"
#include "platform/engine/ui/ILayoutElement.h"

namespace Game {

// A self-sizing layout element with a floor per axis: MinSize sets the size
// to the smaller of the content's minimum size and the axis's min-size field;
// PreferredSize to the larger of the content's preferred size and that field;
// Unconstrained leaves it alone. Changing a mode or a field and enabling it
// mark the layout for rebuilding (the scene marks it on every change of a
// rectangle's size); while a
// mode is not Unconstrained the component owns that axis's size.
class ContentSizeFitterWithMimProperty final : public Engine::Behaviour, public Engine::UI::ILayoutSelfController {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    ContentSizeFitterWithMimProperty() { SetReceivesFrameCalls(false); }

    FitMode HorizontalFit() const { return m_HorizontalFit; }
    FitMode VerticalFit() const { return m_VerticalFit; }
    void SetHorizontalFit(FitMode mode);
    void SetVerticalFit(FitMode mode);
    float HorizontalMinSize() const { return m_HorizontalMinSize; }
    float VerticalMinSize() const { return m_VerticalMinSize; }
    void SetHorizontalMinSize(float size);
    void SetVerticalMinSize(float size);

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }

protected:
    void OnEnable() override;

private:
    void Fit(int axis);

    FitMode m_HorizontalFit = FitMode::Unconstrained;
    FitMode m_VerticalFit = FitMode::Unconstrained;
    float m_HorizontalMinSize = 0;
    float m_VerticalMinSize = 0;
};

}  // namespace Game
