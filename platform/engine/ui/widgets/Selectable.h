#pragma once

#include "platform/engine/core/Event.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Math.h"
#include "platform/engine/ui/events/EventInterfaces.h"

namespace Engine::UI {

class Graphic;

// Tints of a selectable's target graphic per state; they multiply the
// graphic's own colour (captured when the graphic is assigned).
struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;  // seconds, unscaled
};

// Base of the interactive widgets: an interactable switch (also off when a
// canvas group above says not interactable), pointer states (normal,
// highlighted while hovered, pressed) and the colour-tint transition.
class Selectable : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };
    enum class Transition { None, ColorTint };

    Selectable();
    Selectable(const Selectable& other);

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool value);
    // Interactable here and allowed by every canvas group above.
    bool IsInteractable() const;

    Graphic* TargetGraphic() const { return _targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* graphic);
    // Takes the target graphic's current colour as the one the tints multiply.
    void RefreshBaseColor();
    const ColorBlock& Colors() const { return _colors; }
    void SetColors(const ColorBlock& colors);
    Transition GetTransition() const { return _transition; }
    void SetTransition(Transition transition) { _transition = transition; }

    State CurrentState() const;

    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnCloned(const CloneMap& map) override;
    // The state changed; `instant` skips the fade.
    virtual void DoStateTransition(State state, bool instant);
    void ApplyState(bool instant);

private:
    Color TintFor(State state) const;

    WeakRef<Graphic> _targetGraphic;
    ColorBlock _colors;
    Transition _transition = Transition::ColorTint;
    Color _baseColor = Color::White();
    Color _tintFrom = Color::White();
    Color _tintTo = Color::White();
    Color _tint = Color::White();
    float _fadeElapsed = 0;
    float _fadeLength = 0;
    bool _baseCaptured = false;
    bool _interactable = true;
    bool _hovered = false;
    bool _pressed = false;
    State _shownState = State::Normal;
};

}  // namespace Engine::UI
