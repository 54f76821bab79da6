/*
 * Animates the login window and passes its button clicks on as events. Setting the model starts
 * the title's spring and picks a look: the button card follows the title, or the signing-in line
 * shows with its spinner turning. RevealButtons moves from the second look to the first later on.
 * Both ways end in ShowButtonCard, whose _buttonsShown flag makes the change happen once.
 */
#include "ui/screens/authentication/AuthenticationWindowView.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/tween/TweenManager.h"

namespace Game {

void AuthenticationWindowView::SetParts(const Parts& parts) {
    _parts = parts;
    // Zero scale is also where the springs begin, since ScaleIn starts from the scale it finds.
    for (Engine::Transform* hidden : {_parts.Title, _parts.ButtonsContainer})
        if (hidden) hidden->SetLocalScale({0, 0, 1});
}

Platform::TweenPtr AuthenticationWindowView::ScaleIn(Engine::Transform* target, float seconds) {
    // The tween can outlive its target, so it holds a weak reference: once the target is gone,
    // reads give the end value 1 and writes are skipped.
    Engine::WeakRef<Engine::Transform> weak = target;
    return Platform::TweenManager::Shared()
        .To<float>([weak] { return weak ? weak->LocalScale().x : 1.0f; },
                   [weak](const float& scale) {
                       if (weak) weak->SetLocalScale({scale, scale, 1});
                   },
                   1.0f, seconds)
        ->SetEase(Platform::Ease::OutBack);
}

void AuthenticationWindowView::OnModelSet() {
    _sequence = Platform::TweenManager::Shared().CreateSequence();
    // Appended steps run one after another: the title takes 0.8 s, then the card 0.5 s, so the
    // buttons look settles after 1.3 s.
    if (_parts.Title) _sequence->Append(ScaleIn(_parts.Title, kTitleTime));
    const bool showButtons = GetModel() && GetModel()->ShowButtons;
    SetSigningIn(!showButtons);
    if (_parts.ButtonsContainer) _parts.ButtonsContainer->GetGameObject()->SetActive(showButtons);
    if (!showButtons) return;
    if (_parts.ButtonsContainer) _sequence->Append(ScaleIn(_parts.ButtonsContainer, kButtonsTime));
    ShowButtonCard();
}

void AuthenticationWindowView::ShowButtonCard() {
    // A second pass would subscribe the buttons again, and one tap would then raise its event
    // twice.
    if (_buttonsShown) return;
    _buttonsShown = true;
    if (_parts.AppleButton) _parts.AppleButton->GetGameObject()->SetActive(false);
    if (_parts.FacebookButton)
        _buttons.Add(_parts.FacebookButton->EventOnClick.Subscribe([this] { EventFacebookClick.Invoke(); }));
    if (_parts.GuestButton) _buttons.Add(_parts.GuestButton->EventOnClick.Subscribe([this] { EventGuestClick.Invoke(); }));
}

void AuthenticationWindowView::SetSigningIn(bool shown) {
    if (_parts.SigningIn) _parts.SigningIn->SetActive(shown);
    // The old turn is stopped first, or two endless tweens would write the same rotation.
    if (_spin) _spin->Kill();
    _spin.reset();
    if (!shown || !_parts.Spinner) return;
    Engine::WeakRef<Engine::Transform> icon = _parts.Spinner;
    // The tween starts from the current angle, so it is set to 0 first. Running to -360 and
    // restarting at 0 then shows no jump.
    icon->SetLocalRotation(0);
    _spin = Platform::TweenManager::Shared()
                .To<float>([icon] { return icon ? icon->LocalRotation() : 0.0f; },
                           [icon](const float& degrees) {
                               if (icon) icon->SetLocalRotation(degrees);
                           },
                           -360.0f, kSpinTime)
                ->SetEase(Platform::Ease::Linear)
                ->SetLoops(Platform::Tween::kInfiniteLoops, Platform::LoopType::Restart);
}

void AuthenticationWindowView::RevealButtons() {
    if (_buttonsShown) return;
    if (GetModel()) GetModel()->ShowButtons = true;
    SetSigningIn(false);
    if (Engine::Transform* card = _parts.ButtonsContainer) {
        card->GetGameObject()->SetActive(true);
        // This spring runs outside _sequence, so it does not wait for the title and OnDestroy does
        // not kill it.
        ScaleIn(card, kButtonsTime);
    }
    ShowButtonCard();
}

void AuthenticationWindowView::OnDestroy() {
    if (_sequence) _sequence->Kill();
    _sequence.reset();
    if (_spin) _spin->Kill();
    _spin.reset();
    _buttons.Clear();
    ModuleView::OnDestroy();
}

}  // namespace Game
