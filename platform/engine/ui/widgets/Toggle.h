#pragma once

#include <vector>

#include "platform/engine/ui/widgets/Selectable.h"

namespace Engine::UI {

class Toggle;

// Keeps at most one of its toggles on (exactly one unless switching off is allowed).
class ToggleGroup : public Behaviour {
public:
    ToggleGroup() { SetReceivesFrameCalls(false); }
    bool AllowSwitchOff() const { return _allowSwitchOff; }
    void SetAllowSwitchOff(bool value) { _allowSwitchOff = value; }
    bool AnyTogglesOn() const;
    Toggle* ActiveToggle() const;
    const std::vector<Toggle*>& Toggles() const { return _toggles; }

private:
    friend class Toggle;
    void Register(Toggle* toggle);
    void Unregister(Toggle* toggle);
    void NotifyOn(Toggle* toggle);

    std::vector<Toggle*> _toggles;
    bool _allowSwitchOff = false;
};

// An on/off switch: a click flips it; the check mark is shown while on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    Toggle() = default;
    Toggle(const Toggle& other);
    ~Toggle() override;

    Engine::Event<bool> EventOnValueChanged;

    bool IsOn() const { return _isOn; }
    // Raises EventOnValueChanged when the value changes.
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    GameObject* CheckMark() const { return _graphic.Get(); }
    void SetCheckMark(GameObject* checkMark);
    ToggleGroup* Group() const { return _group.Get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& eventData) override;

protected:
    void OnEnable() override;
    void OnDestroy() override;
    void OnCloned(const CloneMap& map) override;

private:
    void Set(bool value, bool notify);
    void ShowGraphic();

    WeakRef<GameObject> _graphic;
    WeakRef<ToggleGroup> _group;
    bool _isOn = false;
};

}  // namespace Engine::UI
