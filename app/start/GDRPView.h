#pragma once

#include <functional>
#include <memory>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Engine::UI {
class Button;
}
namespace Platform {
class ILinkOpener;
}

namespace Game {

// The consent view of the start scene: the terms and privacy links and the
// accept button. Builds its own objects under its game object ("GDRPView")
// and stays hidden until Show. Main thread only.
class GDRPView final : public Engine::Behaviour {
public:
    explicit GDRPView(std::shared_ptr<Platform::ILinkOpener> links);

    // Builds the layout under `root`'s object: a card with the texts and the three buttons.
    static GDRPView* Build(Engine::Transform* parent, std::shared_ptr<Platform::ILinkOpener> links);

    // Shows the view; `onAccept` runs when the accept button is pressed.
    void Show(std::function<void()> onAccept);

    Engine::UI::Button* TermsButton() const { return _termsButton.Get(); }
    Engine::UI::Button* PrivacyButton() const { return _privacyButton.Get(); }
    Engine::UI::Button* AcceptButton() const { return _acceptButton.Get(); }

private:
    std::shared_ptr<Platform::ILinkOpener> _links;
    Engine::WeakRef<Engine::UI::Button> _termsButton;
    Engine::WeakRef<Engine::UI::Button> _privacyButton;
    Engine::WeakRef<Engine::UI::Button> _acceptButton;
    std::function<void()> _onAccept;
    bool _subscribed = false;
};

}  // namespace Game
