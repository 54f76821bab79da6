/*
 * Turns pointer events, the interactable switch and the canvas groups above into one of four
 * states, and colours the target graphic to match. The pointer handlers set flags and call
 * ApplyState, which passes a changed state to DoStateTransition; that sets up a fade for Update to
 * advance. The graphic is painted as _baseColor × _tint, so the base has to be captured before the
 * first tint goes on.
 */
#include "platform/engine/ui/widgets/Selectable.h"

#include "platform/engine/core/Time.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Graphic.h"

namespace Engine::UI {

Selectable::Selectable() = default;

// Hover, press and fade start afresh in the copy. The captured base comes along, so Awake does not
// mistake a colour the source had already tinted for the base.
Selectable::Selectable(const Selectable& other)
    : Behaviour(other),
      _targetGraphic(other._targetGraphic),
      _colors(other._colors),
      _transition(other._transition),
      _baseColor(other._baseColor),
      _baseCaptured(other._baseCaptured),
      _interactable(other._interactable) {}

void Selectable::OnCloned(const CloneMap& map) {
    _targetGraphic = map.Remap(_targetGraphic);
}

void Selectable::Awake() {
    if (!_targetGraphic) _targetGraphic = GetComponent<Graphic>();
    if (!_baseCaptured) RefreshBaseColor();
}

void Selectable::SetInteractable(bool value) {
    if (_interactable == value) return;
    _interactable = value;
    // A press kept here would show again once the widget is switched back on.
    if (!value) _pressed = false;
    ApplyState(false);
}

bool Selectable::IsInteractable() const {
    if (!_interactable) return false;
    // Walks from this object upwards. A group that forbids wins even if it also ignores its
    // parents; one that allows and ignores them hides a forbidding group further up.
    for (Transform* t = GetTransform(); t; t = t->Parent()) {
        for (auto* group : t->GetGameObject()->GetComponents<CanvasGroup>()) {
            if (!group->IsEnabled()) continue;
            if (!group->Interactable()) return false;
            if (group->IgnoreParentGroups()) return true;
        }
    }
    return true;
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    // Give the old graphic its colour back.
    if (Graphic* old = _targetGraphic.Get(); old && old != graphic && _baseCaptured) old->SetColor(_baseColor);
    _targetGraphic = graphic;
    RefreshBaseColor();
    ApplyState(true);
}

void Selectable::RefreshBaseColor() {
    Graphic* g = _targetGraphic.Get();
    if (!g) return;
    // The graphic shows base × tint; undo the tint to find the base.
    Color shown = g->GetColor();
    Color tint = _baseCaptured ? _tint : Color::White();
    // A tint channel near zero can't be divided out, so the shown value is kept. Otherwise 0.39
    // shown under a tint of 0.78 gives a base of 0.5.
    auto div = [](float a, float b) { return b > 1e-4f ? a / b : a; };
    _baseColor = {div(shown.r, tint.r), div(shown.g, tint.g), div(shown.b, tint.b), div(shown.a, tint.a)};
    _baseCaptured = true;
}

void Selectable::SetColors(const ColorBlock& colors) {
    _colors = colors;
    ApplyState(true);
}

Selectable::State Selectable::CurrentState() const {
    // The order is the priority. A press outlasts the pointer leaving, since OnPointerExit clears
    // only the hover.
    if (!IsInteractable()) return State::Disabled;
    if (_pressed) return State::Pressed;
    if (_hovered) return State::Highlighted;
    return State::Normal;
}

Color Selectable::TintFor(State state) const {
    Color c = _colors.normalColor;
    switch (state) {
        case State::Normal:
            c = _colors.normalColor;
            break;
        case State::Highlighted:
            c = _colors.highlightedColor;
            break;
        case State::Pressed:
            c = _colors.pressedColor;
            break;
        case State::Disabled:
            c = _colors.disabledColor;
            break;
    }
    return c * _colors.colorMultiplier;
}

void Selectable::ApplyState(bool instant) {
    State state = CurrentState();
    // An instant call repaints even in the same state, which changed colours or a new graphic
    // need.
    if (state == _shownState && !instant) return;
    _shownState = state;
    DoStateTransition(state, instant);
}

void Selectable::DoStateTransition(State state, bool instant) {
    if (_transition != Transition::ColorTint || !_targetGraphic) return;
    // Starting from the tint reached so far lets an interrupted fade change course without a jump.
    _tintFrom = _tint;
    _tintTo = TintFor(state);
    _fadeElapsed = 0;
    // An inactive widget can't count on Update to finish a fade, so its tint lands at once.
    _fadeLength = (instant || !IsActiveAndEnabled()) ? 0.0f : _colors.fadeDuration;
    if (_fadeLength <= 0) {
        _tint = _tintTo;
        if (Graphic* g = _targetGraphic.Get()) g->SetColor(_baseColor * _tint);
    }
}

void Selectable::Update() {
    // Canvas groups can change without telling us.
    if (CurrentState() != _shownState) ApplyState(false);
    if (_fadeLength <= 0 || _fadeElapsed >= _fadeLength) return;
    _fadeElapsed += Time::unscaledDeltaTime();
    _tint = Color::Lerp(_tintFrom, _tintTo, _fadeElapsed / _fadeLength);
    if (Graphic* g = _targetGraphic.Get()) g->SetColor(_baseColor * _tint);
}

void Selectable::OnEnable() {
    ApplyState(true);
}

void Selectable::OnDisable() {
    _hovered = false;
    _pressed = false;
    // Set directly rather than through ApplyState, because CurrentState could still answer
    // Disabled.
    _tint = TintFor(State::Normal);
    if (Graphic* g = _targetGraphic.Get(); g && _transition == Transition::ColorTint) g->SetColor(_baseColor * _tint);
    _shownState = State::Normal;
}

void Selectable::OnPointerEnter(PointerEventData&) {
    _hovered = true;
    ApplyState(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    _hovered = false;
    ApplyState(false);
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    _pressed = true;
    ApplyState(false);
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Cleared even when not interactable, so a press can't stick if the widget is switched off
    // midway.
    _pressed = false;
    ApplyState(false);
}

}  // namespace Engine::UI
