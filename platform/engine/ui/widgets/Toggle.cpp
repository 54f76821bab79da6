/*
 * Flips an on/off value and, within a group, switches the other toggles off. Every change goes
 * through Toggle::Set, which may refuse it, then updates the check mark, the group and the
 * listeners. The group holds raw pointers, so toggles register on joining and must unregister
 * before they die.
 */
#include "platform/engine/ui/widgets/Toggle.h"

#include <algorithm>

#include "platform/engine/scene/GameObject.h"

namespace Engine::UI {

bool ToggleGroup::AnyTogglesOn() const {
    return ActiveToggle() != nullptr;
}

Toggle* ToggleGroup::ActiveToggle() const {
    // With several on, the earliest registered wins.
    for (Toggle* t : _toggles)
        if (t->IsOn()) return t;
    return nullptr;
}

void ToggleGroup::Register(Toggle* toggle) {
    if (std::find(_toggles.begin(), _toggles.end(), toggle) == _toggles.end()) _toggles.push_back(toggle);
}

void ToggleGroup::Unregister(Toggle* toggle) {
    std::erase(_toggles, toggle);
}

void ToggleGroup::NotifyOn(Toggle* toggle) {
    // Copy: switching one off may reach back into the group.
    auto toggles = _toggles;
    for (Toggle* t : toggles)
        if (t != toggle && t->IsOn()) t->SetIsOn(false);
}

Toggle::Toggle(const Toggle& other)
    : Selectable(other), _graphic(other._graphic), _group(other._group), _isOn(other._isOn) {}

Toggle::~Toggle() {
    if (ToggleGroup* g = _group.Get()) g->Unregister(this);
}

void Toggle::OnCloned(const CloneMap& map) {
    Selectable::OnCloned(map);
    _graphic = map.Remap(_graphic);
    _group = map.Remap(_group);
    // The copy constructor takes over the group reference without registering; that happens here,
    // once the reference is remapped.
    if (ToggleGroup* g = _group.Get()) g->Register(this);
}

void Toggle::SetCheckMark(GameObject* checkMark) {
    _graphic = checkMark;
    ShowGraphic();
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = _group.Get()) old->Unregister(this);
    _group = group;
    if (group) {
        group->Register(this);
        if (_isOn) group->NotifyOn(this);
    }
}

void Toggle::Set(bool value, bool notify) {
    if (_isOn == value) return;
    ToggleGroup* group = _group.Get();
    // The last one on in a group that needs one stays on.
    if (!value && group && !group->AllowSwitchOff() && group->ActiveToggle() == this && notify &&
        IsActiveAndEnabled()) {
        bool otherOn = false;
        for (Toggle* t : group->Toggles()) otherOn = otherOn || (t != this && t->IsOn());
        if (!otherOn) return;
    }
    // Stored before NotifyOn: the toggle being replaced then sees another one on and agrees to
    // switch off.
    _isOn = value;
    ShowGraphic();
    // The others raise their events first: turning B on while A is on reports A off, then B on.
    if (value && group) group->NotifyOn(this);
    if (notify) EventOnValueChanged.Invoke(_isOn);
}

void Toggle::ShowGraphic() {
    if (GameObject* g = _graphic.Get()) g->SetActive(_isOn);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!_isOn);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = _group.Get()) g->Unregister(this);
    // Cleared so the destructor doesn't unregister a second time.
    _group = nullptr;
}

}  // namespace Engine::UI
