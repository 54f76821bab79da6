#pragma once

#include <functional>
#include <string>

#include "platform/engine/core/Disposable.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class GameObject;
class Transform;
namespace UI {
class Button;
class Text;
}  // namespace UI
}  // namespace Engine

namespace Game {

// The prompts' templates, registered by exact name in the asset catalogue.
// The app calls this once at start-up (nothing registers itself).
void RegisterPromptTemplates();

// The rate-us prompt ("RateUsCanvas"): a card asking for a few stars, with
// the buttons "AcceptButton" and "CloseButton".
class RateUsView : public Engine::Behaviour {
public:
    static constexpr const char* kTemplateName = "RateUsCanvas";
    static Engine::GameObject* Build(Engine::Transform* parent);

    // What the buttons do; each removes the prompt afterwards.
    void Bind(std::function<void()> onAccept, std::function<void()> onClose);
    Engine::UI::Button* AcceptButton() const { return _acceptButton.Get(); }
    Engine::UI::Button* CloseButton() const { return _closeButton.Get(); }

protected:
    void Update() override;

private:
    Engine::WeakRef<Engine::UI::Button> _acceptButton;
    Engine::WeakRef<Engine::UI::Button> _closeButton;
    Engine::WeakRef<Engine::Transform> _card;
    Engine::CompositeDisposable _subscriptions;
    float _age = 0;
};

// The update prompt ("VersionCheckCanvas"): the text of the version check
// and one button, "AcceptButton", that opens the store page. It has no close
// button: it stays until the app is updated.
class VersionCheckView : public Engine::Behaviour {
public:
    static constexpr const char* kTemplateName = "VersionCheckCanvas";
    static Engine::GameObject* Build(Engine::Transform* parent);

    void Bind(const std::string& description, std::function<void()> onAccept);
    Engine::UI::Button* AcceptButton() const { return _acceptButton.Get(); }
    Engine::UI::Text* DescriptionText() const { return _descriptionText.Get(); }

protected:
    void Update() override;

private:
    Engine::WeakRef<Engine::UI::Button> _acceptButton;
    Engine::WeakRef<Engine::UI::Text> _descriptionText;
    Engine::WeakRef<Engine::Transform> _card;
    Engine::CompositeDisposable _subscriptions;
    float _age = 0;
};

}  // namespace Game
