#pragma once

#include "platform/engine/core/Disposable.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/scene/Object.h"
#include "platform/tween/Sequence.h"
#include "ui/framework/ModuleComponent.h"
#include "ui/screens/authentication/AuthenticationWindowModel.h"

namespace Engine {
class GameObject;
class Transform;
namespace UI {
class Button;
}
}  // namespace Engine

namespace Game {

// The login window's look: the title springs in (scale 0 to 1 in 0.8 s,
// back-out), then, with the buttons look, the button card springs in after
// it (0.5 s). The Apple button is always hidden (no Apple login here). In
// the title-only look the card stays hidden and untouchable and a quiet
// "Signing you in" line (its icon turning) shows instead, until RevealButtons (a stored login
// that was rejected and forgotten). Main thread only.
class AuthenticationWindowView final : public MetaEngine::ModuleView<AuthenticationWindowModel> {
public:
    static constexpr float kTitleTime = 0.8f;
    static constexpr float kButtonsTime = 0.5f;
    static constexpr float kSpinTime = 1.5f;  // one turn

    struct Parts {
        Engine::Transform* Title = nullptr;
        Engine::Transform* ButtonsContainer = nullptr;
        Engine::UI::Button* AppleButton = nullptr;
        Engine::UI::Button* FacebookButton = nullptr;
        Engine::UI::Button* GuestButton = nullptr;
        Engine::GameObject* SigningIn = nullptr;  // the title-only look's status line
        Engine::Transform* Spinner = nullptr;     // turns while SigningIn shows
    };
    // Template data: the title and the button card start at their hidden scale.
    void SetParts(const Parts& parts);

    Engine::Event<> EventAppleClick;
    Engine::Event<> EventFacebookClick;
    Engine::Event<> EventGuestClick;

    // Offers the login buttons (springing in) where the title-only look showed none.
    void RevealButtons();
    bool ButtonsShown() const { return _buttonsShown; }

    Engine::Transform* Title() const { return _parts.Title; }
    Engine::Transform* ButtonsContainer() const { return _parts.ButtonsContainer; }
    Engine::UI::Button* GuestButton() const { return _parts.GuestButton; }
    Engine::UI::Button* FacebookButton() const { return _parts.FacebookButton; }
    Engine::UI::Button* AppleButton() const { return _parts.AppleButton; }
    Engine::GameObject* SigningIn() const { return _parts.SigningIn; }

protected:
    void OnModelSet() override;
    void OnDestroy() override;

private:
    Platform::TweenPtr ScaleIn(Engine::Transform* target, float seconds);
    void ShowButtonCard();
    void SetSigningIn(bool shown);

    Parts _parts;
    Platform::SequencePtr _sequence;
    Platform::TweenPtr _spin;
    Engine::CompositeDisposable _buttons;
    bool _buttonsShown = false;
};

}  // namespace Game
